#pragma once
// The OpenAL Soft audio backend: one OpenAL voice per playing AudioSource, following its
// object (3D position, pitch, volume, looping), with the listener on the main camera.
//
// update() runs once a frame after rendering (Engine.h step 7). It starts a voice for a
// source whose play serial changed, stops voices whose source stopped, ended, was
// disabled or destroyed (seen in the frame after the end-of-frame pass that removed it),
// and pauses voices of paused sources. Clip data is uploaded the
// first time a clip plays and kept.
//
// open() takes the default device. Where none opens (a machine without a sound card) it
// falls back, with one log line, to a device without output: OpenAL Soft's loopback
// device, mixed and discarded once a frame, so everything behaves as with sound — it is
// never an error. openLoopback() is the same device for tests, which pull the mix with
// renderSamples() to check that a sound played. Either context is made without effect
// sends, as the game plays no effects.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/AudioDevice.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Handle.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace quellix::platform {

class Log;
class SoundClip;

class OpenAlAudio : public AudioDevice {
public:
    explicit OpenAlAudio(Log& log);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    // The default output device, or the silent fallback. false only when OpenAL itself
    // is unusable (logged); the game then simply runs without sound.
    bool open();
    // A loopback device mixing stereo float at sampleRate, pulled by renderSamples.
    bool openLoopback(int sampleRate = 22050);
    void close();
    bool isOpen() const { return context_ != nullptr; }
    bool silent() const { return loopback_; }  // no speaker output (fallback or tests)
    const std::string& deviceName() const { return deviceName_; }

    void update(Engine& engine) override;

    // Loopback only: mixes `frames` stereo frames (interleaved floats) into out, which
    // must hold 2 * frames floats. false when this is not a loopback device.
    bool renderSamples(float* out, int frames);
    int activeVoices() const { return static_cast<int>(voices_.size()); }

    static constexpr int kMaxVoices = 32;

private:
    struct Voice {
        Handle<AudioSource> owner;  // empty once the source is destroyed
        unsigned source = 0;
        std::uint64_t serial = 0;
        bool paused = false;
        bool loop = false;
    };
    bool createContext(const int* attributes);
    unsigned bufferFor(const SoundClip& clip);
    unsigned takeSource();
    void release(Voice& v);

    Log& log_;
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool loopback_ = false;
    bool pullEachFrame_ = false;  // the silent fallback consumes its own mix
    int sampleRate_ = 22050;
    std::string deviceName_;
    void* renderFn_ = nullptr;
    std::unordered_map<const AudioSource*, Voice> voices_;
    std::unordered_map<const SoundClip*, unsigned> buffers_;
    std::vector<unsigned> freeSources_;
    std::vector<const AudioSource*> gone_;
    std::vector<float> discard_;
    bool reportedFull_ = false;
};

}  // namespace quellix::platform
