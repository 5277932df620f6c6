#pragma once
// The charge the player sees and hears while pulling the chain back: holding the trigger
// on the shoot button (or holding the touchpad) for more than a quarter of a second
// brings up four particle streams and a humming sound; letting go lets them die down.
// Emission and volume ease towards their targets (factor frame time x 9).
//
// Timing: the hold events come during the frame's Update; LateUpdate then eases and
// clears the hold for the next frame.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class AudioSource;
class ParticleSystem;
}  // namespace quellix::platform

namespace quellix {

class csPullForceFX : public platform::Component {
public:
    float Emission = 0.f, Emission_Target = 0.f;
    platform::Handle<platform::ParticleSystem> PP_A, PP_B, PP_C, PP_D;
    bool Holding = false;
    float hold_time = 0.f;
    platform::Handle<platform::AudioSource> audio_src;  // optional
    float audio_target = 0.f;

    static constexpr float kThreshold = 0.25f;  // seconds of holding before the charge shows
    static constexpr float kFullEmission = 25.25f;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void onHold(platform::GameObject* held);
    void onHoldButton();
    void addHold();
};

}  // namespace quellix
