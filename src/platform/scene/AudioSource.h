#pragma once
// A sound on an object: a clip by name (see SoundBank), volume, pitch, loop, and whether
// it is heard in 3D at the object's position or flat (UI, music).
//
// Play state is kept by the component itself from the engine's clock, so it is the same
// with the OpenAL backend and headless: after play(), isPlaying() stays true until the
// clip's length (divided by pitch) has passed, forever when looping, or until stop().
// The backend follows these states once a frame (after rendering). With playOnAwake the
// source plays whenever it becomes enabled. A clip name that does not exist is a log
// line; play() then does nothing. Data only: no frame callbacks.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/scene/SoundBank.h"

namespace quellix::platform {

class AudioSource : public Component {
public:
    AudioSource() { disableCallbacks(); }
    explicit AudioSource(std::string clipName, bool loop_ = false, bool playOnAwake_ = false)
        : clip(std::move(clipName)), loop(loop_), playOnAwake(playOnAwake_) {
        disableCallbacks();
    }

    std::string clip;
    float volume = 1.f;
    float pitch = 1.f;        // also speed: a clip at pitch 2 ends in half the time
    bool loop = false;
    bool spatial = true;      // 3D at the object; false = same in both ears
    bool playOnAwake = false;
    float minDistance = 2.f;  // full volume within, fading beyond (inverse distance)
    float maxDistance = 200.f;
    SoundGroup group = SoundGroup::Effects;

    void play();
    // Plays another clip once on this source (switches the clip and plays it).
    void playClip(const std::string& clipName);
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip (wrapped when looping); 0 when not playing.
    float time() const;
    float clipLength() const;
    // Loudness (0..1) of the clip around the current play position; 0 when silent.
    float loudness(float window = 0.05f) const;
    // Reads `count` samples of the clip's first channel (-1..1, at the clip's own rate)
    // from the current play position into `out`; past the clip's end they are 0. Returns
    // the count read: 0 when nothing plays.
    int getData(float* out, int count) const;

    // Bumped by every play(); the backend restarts its voice when it changes.
    std::uint64_t playSerial() const { return playSerial_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    double now() const;
    double elapsed() const;  // clip seconds since play, pauses excluded

    const SoundClip* clip_ = nullptr;
    std::string resolved_;
    bool playing_ = false, paused_ = false;
    double startTime_ = 0.0, pausedAt_ = 0.0, pausedTotal_ = 0.0;
    std::uint64_t playSerial_ = 0;
};

}  // namespace quellix::platform
