/*
 * Works out what a sound is doing from the engine clock alone. The play call resolves the clip
 * name and stamps the start, pause and unPause add up the time spent paused, and elapsed turns
 * these into clip seconds, on which the queries for state, position and samples rest.
 */
#include "platform/scene/AudioSource.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::platform {

void AudioSource::OnEnable() {
    RenderWorld::addTo(engine().sounds().sources, this);
    if (playOnAwake) play();
}

void AudioSource::OnDisable() {
    RenderWorld::removeFrom(engine().sounds().sources, this);
    // A disabled source falls silent, as its voice is released.
    playing_ = paused_ = false;
}

double AudioSource::now() const { return engine().time().time(); }

void AudioSource::play() {
    // Looks the name up again when it has changed or when the last lookup found nothing, so a clip
    // missing at one play can be found at a later one.
    if (resolved_ != clip || !clip_) {
        clip_ = clip.empty() ? nullptr : engine().sounds().clip(clip);
        resolved_ = clip;
    }
    if (!clip_) {
        if (clip.empty()) engine().log().write("AudioSource on \"" + gameObject().name() + "\" has no clip to play");
        // A failed play also ends the sound that was running before.
        playing_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    startTime_ = now();
    pausedTotal_ = 0.0;
    ++playSerial_;
}

void AudioSource::playClip(const std::string& clipName) {
    clip = clipName;
    play();
}

void AudioSource::stop() { playing_ = paused_ = false; }

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    pausedAt_ = now();
}

void AudioSource::unPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    pausedTotal_ += now() - pausedAt_;
}

double AudioSource::elapsed() const {
    const double end = paused_ ? pausedAt_ : now();
    // Played at 10, paused at 12 and resumed at 15, the clock at 16 gives 16 - 10 - 3 = 3 seconds,
    // or 6 at pitch 2. A negative pitch counts as 0.
    return std::max(0.0, end - startTime_ - pausedTotal_) * std::max(0.f, pitch);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip_) return false;
    if (paused_) return false;
    if (loop) return true;
    // The flag playing_ stays set when a clip runs out, so its end is detected here.
    return elapsed() < static_cast<double>(clip_->length());
}

float AudioSource::time() const {
    if (!playing_ || !clip_) return 0.f;
    const double len = clip_->length();
    const double e = elapsed();
    if (loop && len > 0.0) return static_cast<float>(std::fmod(e, len));
    return static_cast<float>(std::min(e, len));
}

float AudioSource::clipLength() const {
    // The cached clip is valid only while its name still matches; otherwise the name is looked up
    // without storing the result.
    if (clip_ && resolved_ == clip) return clip_->length();
    const SoundClip* c = clip.empty() ? nullptr : engine().sounds().clip(clip);
    return c ? c->length() : 0.f;
}

int AudioSource::getData(float* out, int count) const {
    if (!out || count <= 0 || !isPlaying() || !clip_) return 0;
    const auto start = static_cast<std::size_t>(time() * static_cast<float>(clip_->sampleRate));
    for (int i = 0; i < count; ++i) out[i] = clip_->sampleAt(start + static_cast<std::size_t>(i));
    return count;
}

float AudioSource::loudness(float window) const {
    if (!isPlaying()) return 0.f;
    // The isPlaying check has already ruled out a null clip_.
    return clip_->loudness(time(), window);
}

}  // namespace quellix::platform
