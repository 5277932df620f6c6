/*
 * Finds sound clips by name, reading and decoding a WAV file the first time one is asked for and
 * keeping the result for later calls. Failures are kept too, as null entries, so a bad name costs
 * one log line and one attempt. Preloading walks the directory and goes through the same lookup,
 * while clips made in code are put straight into the map.
 */
#include "platform/scene/SoundBank.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/AssetDirectory.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace quellix::platform {

SoundBank& Engine::sounds() {
    if (EngineSubsystem* b = subsystem(Subsystem::Sounds)) return static_cast<SoundBank&>(*b);
    return static_cast<SoundBank&>(addSubsystem(Subsystem::Sounds, std::make_unique<SoundBank>(log())));
}

SoundBank::SoundBank(Log& log) : log_(log), directory_((assetDirectory() / "sounds").string()) {}

const SoundClip* SoundBank::clip(const std::string& name) {
    // A null entry is returned as well, so a file added after a failed lookup is not noticed, even
    // after setDirectory().
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    auto& slot = clips_[name];  // stays null when the clip cannot be had, so we say so once
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        log_.write("Sound clip name \"" + name + "\" is not a clip name");
        return nullptr;
    }
    const std::string path = directory_ + "/" + name + ".wav";
    // Opened at the end so that tellg() gives the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        log_.write("Missing sound clip \"" + name + "\" (" + path + ")");
        return nullptr;
    }
    // In one read: the menu's music is megabytes, and clips load as play first needs them.
    const std::streamoff size = in.tellg();
    // A failed tellg() gives -1, which becomes an empty buffer here and is reported below. An
    // empty file reads successfully and is then refused by decodeWav().
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0u);
    in.seekg(0);
    if (size < 0 || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        log_.write("Sound clip \"" + name + "\" (" + path + ") cannot be read from the disk");
        return nullptr;
    }
    auto c = std::make_unique<SoundClip>();
    std::string error;
    if (!SoundClip::decodeWav(bytes, *c, error)) {
        log_.write("Sound clip \"" + name + "\" (" + path + ") cannot be read: " + error);
        return nullptr;
    }
    c->name = name;
    slot = std::move(c);
    return slot.get();
}

void SoundBank::preload(const std::function<bool(const std::string&)>& wanted) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(directory_);
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".wav") continue;
        // Turns root/voice/a.wav into "voice/a", with forward slashes on every platform, so the
        // key equals the one play will ask for.
        std::string name = fs::relative(it->path(), root, ec).replace_extension().generic_string();
        if (!ec && wanted(name)) clip(name);
    }
    if (ec) log_.write("Sound clips in \"" + directory_ + "\" could not all be listed: " + ec.message());
}

// Also replaces a null entry, so a name that failed before starts to work. A clip already held
// under the name is destroyed, along with the validity of pointers to it.
void SoundBank::registerClip(const std::string& name, SoundClip clip) {
    clip.name = name;
    clips_[name] = std::make_unique<SoundClip>(std::move(clip));
}

}  // namespace quellix::platform
