#pragma once
// A jewel released by a hit: it bursts out of the spot, grows in and drifts towards the
// player; pointing at it and pulling the trigger collects it (dJewelry_hit, counted by the
// level controller). Uncollected, it vanishes after 25 seconds and counts for nothing.
//
// Kinds 0..4: blue, yellow, green, purple, red; each has its own model in obj_Jewelry and
// its own collection burst. Whoever makes a jewel sets `type` before its first frame.
//
// Timing: the burst, the model and the lifetime start in Start; growth runs in
// LateUpdate; dClick is attached while the jewel is enabled.
#include <array>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class Rigidbody;
}

namespace quellix {

class csJewelry : public platform::Component {
public:
    static constexpr int kKinds = 5;
    // The collection effect of each kind, by type.
    static constexpr std::array<const char*, kKinds> kEffects{"JewelryBlue", "JewelryYellow", "JewelryGreen",
                                                              "JewelryPurple", "JewelryRed"};

    int type = 0;
    std::array<platform::Handle<platform::GameObject>, kKinds> obj_Jewelry;
    platform::Vec3 burst_velocity{0.f};

    // Handler of events::dClick.
    void dClick(platform::GameObject* _clicked, platform::Color _color, const std::string& PowerupOn);

    float targetScale() const { return t_scale; }

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    platform::Routine crt_lifetime();
    platform::Vec3 cameraPosition() const;

    float t_scale = 1.f;
    platform::Handle<platform::Rigidbody> RB;
};

}  // namespace quellix
