#include "platform/desktop/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/SoundBank.h"

namespace quellix::platform {

namespace {

// Our space has right = up x forward; OpenAL's has right = forward x up. Mirroring z
// turns one into the other, so a sound on the right is heard on the right.
void toAl(const Vec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// The game plays no effects (no reverb or echo slots), so voices need no sends to feed
// them. OpenAL Soft makes 256 voices with every context whatever the source counts asked
// for, and each send costs every voice 1.5 KB of filter state: about 0.8 MB for the two
// it gives by default.
constexpr ALCint kEffectSends = 0;

}  // namespace

OpenAlAudio::OpenAlAudio(Log& log) : log_(log) {}

OpenAlAudio::~OpenAlAudio() { close(); }

bool OpenAlAudio::createContext(const int* attributes) {
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

namespace {

// Probing for the default device makes ALSA print its own complaints to stderr on a
// machine without a sound card; the one line we log says all that matters.
ALCdevice* openDefaultDeviceQuietly() {
    std::fflush(stderr);
    const int saved = dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, 2);
    ALCdevice* d = alcOpenDevice(nullptr);
    std::fflush(stderr);
    if (saved >= 0 && null >= 0) dup2(saved, 2);
    if (saved >= 0) close(saved);
    if (null >= 0) close(null);
    return d;
}

}  // namespace

bool OpenAlAudio::open() {
    if (context_) return true;
    device_ = openDefaultDeviceQuietly();
    const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, kEffectSends, 0};
    // A driver that will not take the attribute still gets a context of its own choice.
    if (device_ && (createContext(attrs) || createContext(nullptr))) {
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        deviceName_ = name ? name : "default";
        loopback_ = false;
        return true;
    }
    if (device_) alcCloseDevice(device_);
    device_ = nullptr;
    if (!openLoopback(22050)) return false;
    pullEachFrame_ = true;
    log_.write("Audio: no sound device could be opened; running with silent output");
    return true;
}

bool OpenAlAudio::openLoopback(int sampleRate) {
    if (context_) close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        log_.write("Audio: OpenAL has no loopback device; running without sound");
        return false;
    }
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderFn_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openFn || !renderFn_) {
        log_.write("Audio: OpenAL loopback functions are missing; running without sound");
        return false;
    }
    device_ = openFn(nullptr);
    if (!device_) {
        log_.write("Audio: the OpenAL loopback device does not open; running without sound");
        return false;
    }
    sampleRate_ = sampleRate;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, ALC_MAX_AUXILIARY_SENDS, kEffectSends, 0};
    if (!createContext(attrs)) {
        alcCloseDevice(device_);
        device_ = nullptr;
        log_.write("Audio: the OpenAL loopback device refuses stereo float output; running without sound");
        return false;
    }
    loopback_ = true;
    pullEachFrame_ = false;
    deviceName_ = "loopback";
    return true;
}

void OpenAlAudio::close() {
    if (!context_) return;
    for (auto& [src, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    voices_.clear();
    for (unsigned s : freeSources_) alDeleteSources(1, &s);
    freeSources_.clear();
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
    if (device_) alcCloseDevice(device_);
    device_ = nullptr;
}

bool OpenAlAudio::renderSamples(float* out, int frames) {
    if (!loopback_ || !context_ || frames <= 0) return false;
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(device_, out, frames);
    return true;
}

unsigned OpenAlAudio::bufferFor(const SoundClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        log_.write("Audio: clip \"" + clip.name + "\" cannot be loaded into OpenAL");
        b = 0;
    }
    buffers_[&clip] = b;
    return b;
}

unsigned OpenAlAudio::takeSource() {
    if (!freeSources_.empty()) {
        const unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    if (voices_.size() >= kMaxVoices) return 0;
    ALuint s = 0;
    alGenSources(1, &s);
    return alGetError() == AL_NO_ERROR ? s : 0;
}

void OpenAlAudio::release(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    freeSources_.push_back(v.source);
    v.source = 0;
}

void OpenAlAudio::update(Engine& engine) {
    if (!context_) return;
    SoundBank& bank = engine.sounds();

    if (Camera* cam = engine.renderWorld().mainCamera()) {
        float p[3], orient[6];
        toAl(cam->transform().position(), p);
        toAl(cam->transform().forward(), orient);
        toAl(cam->transform().up(), orient + 3);
        alListenerfv(AL_POSITION, p);
        alListenerfv(AL_ORIENTATION, orient);
    }
    alListenerf(AL_GAIN, std::clamp(bank.masterVolume, 0.f, 1.f));

    // Voices whose source went away (disabled, destroyed) or stopped.
    gone_.clear();
    for (auto& [src, v] : voices_) {
        // The handle tells a destroyed source from a new one at the same address.
        const bool alive = v.owner.get() == src;
        const bool listed = alive && std::find(bank.sources.begin(), bank.sources.end(), src) != bank.sources.end();
        if (!listed || (!src->isPlaying() && !src->isPaused())) gone_.push_back(src);
    }
    for (const AudioSource* s : gone_) {
        auto it = voices_.find(s);
        release(it->second);
        voices_.erase(it);
    }

    for (AudioSource* src : bank.sources) {
        const bool playing = src->isPlaying(), paused = src->isPaused();
        if (!playing && !paused) continue;
        auto it = voices_.find(src);
        if (it == voices_.end() || it->second.serial != src->playSerial()) {
            if (paused) continue;
            const SoundClip* clip = bank.clip(src->clip);
            if (!clip) continue;
            const unsigned buffer = bufferFor(*clip);
            if (!buffer) continue;
            if (it == voices_.end()) {
                const unsigned s = takeSource();
                if (!s) {
                    if (!reportedFull_) log_.write("Audio: more than 32 sounds at once; the newest are not heard");
                    reportedFull_ = true;
                    continue;
                }
                it = voices_.emplace(src, Voice{Handle<AudioSource>(src), s, 0, false, false}).first;
            } else {
                alSourceStop(it->second.source);
            }
            Voice& v = it->second;
            v.serial = src->playSerial();
            v.paused = false;
            alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
            // Started late (a source played outside a frame): join where it should be.
            const float offset = src->time();
            if (offset > 0.05f) alSourcef(v.source, AL_SEC_OFFSET, offset);
            alSourcePlay(v.source);
        }
        Voice& v = it->second;
        if (paused != v.paused) {
            if (paused) alSourcePause(v.source);
            else alSourcePlay(v.source);
            v.paused = paused;
        }
        const float gain = std::max(0.f, src->volume) * bank.groupVolume(src->group);
        alSourcef(v.source, AL_GAIN, gain);
        alSourcef(v.source, AL_PITCH, std::clamp(src->pitch, 0.05f, 8.f));
        alSourcei(v.source, AL_LOOPING, src->loop ? AL_TRUE : AL_FALSE);
        if (src->spatial) {
            float p[3];
            toAl(src->transform().position(), p);
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(v.source, AL_POSITION, p);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(src->minDistance, 0.01f));
            alSourcef(v.source, AL_MAX_DISTANCE, std::max(src->maxDistance, src->minDistance));
        } else {
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0.f, 0.f, 0.f);
        }
    }

    if (pullEachFrame_) {
        // The silent fallback: mix this frame's worth and throw it away, so voices end
        // on time as they would with speakers.
        const int frames = std::clamp(static_cast<int>(engine.time().frameDeltaTime() * static_cast<float>(sampleRate_)), 0, sampleRate_);
        discard_.resize(static_cast<std::size_t>(frames) * 2);
        if (frames > 0) renderSamples(discard_.data(), frames);
    }
}

}  // namespace quellix::platform
