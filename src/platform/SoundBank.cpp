#include "platform/SoundBank.h"

#include <fstream>
#include <iterator>

#include "platform/Log.h"

#ifndef QUELLIX_ASSET_DIR
#define QUELLIX_ASSET_DIR "assets"
#endif

namespace quellix::platform {

// Clips are looked for in the sounds folder under the compiled-in asset directory.
SoundBank::SoundBank(Log& log) : log_(log), directory_(std::string(QUELLIX_ASSET_DIR) + "/sounds") {}

// Returns a clip by name, loading and decoding its WAV file on first request. The bank keeps
// ownership, and later calls return the same pointer. A failure is remembered as a null entry, so
// neither the file access nor the log line is repeated.
const SoundClip* SoundBank::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    auto& slot = clips_[name];  // stays null when the clip cannot be had, so we say so once
    // Refuses names that could lead outside the sounds folder before any path is built from them.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        log_.write("Sound clip name \"" + name + "\" is not a clip name");
        return nullptr;
    }
    const std::string path = directory_ + "/" + name + ".wav";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log_.write("Missing sound clip \"" + name + "\" (" + path + ")");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto c = std::make_unique<SoundClip>();
    std::string error;
    if (!SoundClip::decodeWav(bytes, *c, error)) {
        log_.write("Sound clip \"" + name + "\" (" + path + ") cannot be read: " + error);
        return nullptr;
    }
    c->name = name;
    // Stored only after decoding succeeds, so a half-read clip never reaches the map.
    slot = std::move(c);
    return slot.get();
}

void SoundBank::registerClip(const std::string& name, SoundClip clip) {
    clip.name = name;
    // Replaces any entry under this name, including a remembered failure; pointers clip() gave out
    // for the old clip are then invalid.
    clips_[name] = std::make_unique<SoundClip>(std::move(clip));
}

}  // namespace quellix::platform
