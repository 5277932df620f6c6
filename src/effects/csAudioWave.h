#pragma once
// Makes an object glow with the loudness of what its audio source plays (a speaker's
// voice): every updateStep seconds it reads a window of the clip at the play position and
// takes the mean of the samples' sizes; the material's emission is the glow color times
// that loudness times 15. Runs once per physics step.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class AudioSource;
class MeshRenderer;
}  // namespace quellix::platform

namespace quellix {

class csAudioWave : public platform::Component {
public:
    csAudioWave() = default;
    // A speaker's glow whose source is handed over with each line (see handedSource).
    explicit csAudioWave(bool sourceHandedOver) : handedSource(sourceHandedOver) {}

    platform::Handle<platform::AudioSource> audioSource;  // taken from this object when it wakes
    float updateStep = 0.1f;
    int sampleDataLength = 1024;
    float currentUpdateTime = 0.f;
    float clipLoudness = 0.f;
    std::vector<float> clipSampleData;
    platform::Color _emisionColor{1.f, 1.f, 1.f, 1.f};
    platform::Handle<platform::MeshRenderer> Mat;  // the glowing material's mesh
    // Set for a speaker whose lines play from objects of their own: the source is handed
    // over with each line (so none on this object is no mistake). A source that is gone
    // counts as silence, so the glow never stays lit after the voice.
    bool handedSource = false;

protected:
    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace quellix
