#pragma once
// A power-up pickup floating in front of the player: it bursts out where it was made,
// grows in, glows in the color of its kind, and vanishes after 25 seconds unless the gun
// activates it first (the gun then destroys it).
//
// Kinds: "atrackt", "explosion", "shock", "color", "slow", "freeze". Whoever makes a
// pickup sets `type` before its first frame; Start reads it.
//
// Timing: the burst and the lifetime start in Start; growth runs in LateUpdate.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class ParticleSystem;
class Rigidbody;
}  // namespace quellix::platform

namespace quellix {

class csPowerUp : public platform::Component {
public:
    std::string type;
    platform::Color efectColor{0.f, 0.f, 1.f, 1.f};  // blue until the type sets it
    platform::Handle<platform::ParticleSystem> pp1, pp2;
    platform::Handle<platform::GameObject> sphere;  // the visible body
    platform::Vec3 burst_velocity{0.f};
    float scale = 0.f;  // growth, 0 to 1

    // The color of a kind; blue for a kind it does not know.
    static platform::Color colorOf(const std::string& type);

    // Called when the gun's shot selects the pickup (dPickupShot with this object).
    void Activate();

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    platform::Routine crt_lifetime();
    void onPickupShot(platform::GameObject* pickup);

    platform::Handle<platform::Rigidbody> RB;
};

}  // namespace quellix
