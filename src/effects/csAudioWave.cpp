/*
 * Turns sound into light: time gathers until updateStep is reached, then a window of samples is
 * averaged into clipLoudness, which scales the material's emission on each physics step. Between
 * readings the last loudness holds, so the glow changes in steps.
 */
#include "effects/csAudioWave.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/MeshRenderer.h"

namespace quellix {

void csAudioWave::Awake() {
    audioSource = gameObject().getComponent<platform::AudioSource>();
    // A negative length gives an empty window, for which the loudness is set to 0 instead of
    // dividing by zero.
    clipSampleData.assign(static_cast<std::size_t>(std::max(sampleDataLength, 0)), 0.f);
    if (!audioSource && !handedSource) engine().log().write("csAudioWave.Awake: there was no audioSource set.");
}

void csAudioWave::FixedUpdate() {
    currentUpdateTime += engine().time().deltaTime();
    platform::AudioSource* src = audioSource.get();
    if (!src) clipLoudness = 0.f;
    if (src && !src->clip.empty() && currentUpdateTime >= updateStep) {
        currentUpdateTime = 0.f;
        const int read = src->getData(clipSampleData.data(), static_cast<int>(clipSampleData.size()));
        float sum = 0.f;
        // Samples swing around zero and would largely cancel out, so their sizes are summed.
        for (int i = 0; i < read; ++i) sum += std::fabs(clipSampleData[static_cast<std::size_t>(i)]);
        // The mean over the whole window: what lies past the clip's end is silence.
        clipLoudness = clipSampleData.empty() ? 0.f : sum / static_cast<float>(clipSampleData.size());
    }
    if (auto* r = Mat.get()) {
        // A mean of 0.1 gives a factor of 1.5.
        const float k = clipLoudness * 15.f;
        r->material().setEmission(platform::Color(_emisionColor.r * k, _emisionColor.g * k, _emisionColor.b * k, 1.f));
    }
}

}  // namespace quellix
