/*
 * Hold events add frame time to hold_time and, past the threshold, raise the targets for emission
 * and volume. LateUpdate drops both targets to zero in a frame without a hold, then eases towards
 * them. This needs the hold events to arrive before LateUpdate, which clears Holding.
 */
#include "effects/csPullForceFX.h"

#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/ParticleSystem.h"

namespace quellix {

void csPullForceFX::OnEnable() {
    whileEnabled(events::dHold.connect<&csPullForceFX::onHold>(this));
    whileEnabled(events::dHoldButton.connect<&csPullForceFX::onHoldButton>(this));
}

void csPullForceFX::onHold(platform::GameObject* held) {
    if (held && held->name() == "btn_Shoot") addHold();
}

void csPullForceFX::onHoldButton() { addHold(); }

void csPullForceFX::addHold() {
    hold_time += engine().time().deltaTime();
    if (hold_time > kThreshold) {
        Emission_Target = kFullEmission;
        if (auto* a = audio_src.get(); a && !a->isPlaying()) a->play();
        audio_target = 1.f;
    }
    Holding = true;
}

void csPullForceFX::LateUpdate() {
    const float dt = engine().time().deltaTime();
    if (!Holding) {
        audio_target = 0.f;
        Emission_Target = 0.f;
        hold_time = 0.f;
    }
    // A hold must be reported anew each frame; one frame without it restarts the wait for the
    // threshold.
    Holding = false;
    // At 60 frames a second the factor is 0.15, so the first step from 0 reaches about 3.8.
    Emission = platform::Lerp(Emission, Emission_Target, dt * 9.f);
    if (Emission < 0.01f && Emission_Target == 0.f) Emission = 0.f;  // the ease alone never quite arrives
    if (auto* a = audio_src.get()) {
        a->volume = platform::Lerp(a->volume, audio_target, dt * 9.f);
        // Stopped only once it has faded, so letting go does not cut the sound off.
        if (audio_target == 0.f && a->volume < 0.01f && a->isPlaying()) a->stop();
    }
    for (auto* h : {&PP_A, &PP_B, &PP_C, &PP_D})
        if (platform::ParticleSystem* ps = h->get()) ps->rateOverTime = Emission;
}

}  // namespace quellix
