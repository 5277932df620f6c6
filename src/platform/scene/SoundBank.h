#pragma once
// Sound clips by name, reached as engine.sounds(). A name maps to
// <sound directory>/<name>.wav (default the asset directory's sounds/; "voice/lord_01" looks in
// a subfolder), loaded on first use and kept. A clip that does not exist or does not
// decode is one log line (once per name) and a null result, never a crash.
// Works the same headless: AudioSource uses the clip lengths to know when a sound ends.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/scene/SoundClip.h"

namespace quellix::platform {

class Log;
class AudioSource;

enum class SoundGroup { Effects, Music, Voice };

class SoundBank : public EngineSubsystem {
public:
    explicit SoundBank(Log& log);

    void setDirectory(std::string dir) { directory_ = std::move(dir); }
    const std::string& directory() const { return directory_; }

    const SoundClip* clip(const std::string& name);
    // Loads now every clip of the directory (subfolders included) whose name the filter
    // accepts, so that play does not wait for the disk the first time each one sounds.
    void preload(const std::function<bool(const std::string&)>& wanted);
    // A clip made in code under a name (replaces one of that name).
    void registerClip(const std::string& name, SoundClip clip);
    bool has(const std::string& name) { return clip(name) != nullptr; }

    // Enabled sources, in the order they were enabled (kept by AudioSource itself).
    std::vector<AudioSource*> sources;

    // Volumes the backend multiplies into every source of a group (user preferences).
    float masterVolume = 1.f;
    float groupVolume(SoundGroup g) const { return groupVolumes_[static_cast<int>(g)]; }
    void setGroupVolume(SoundGroup g, float v) { groupVolumes_[static_cast<int>(g)] = v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

private:
    Log& log_;
    std::string directory_;
    std::unordered_map<std::string, std::unique_ptr<SoundClip>> clips_;  // null = known missing
    float groupVolumes_[3] = {1.f, 1.f, 1.f};
};

}  // namespace quellix::platform
