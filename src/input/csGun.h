#pragma once
// The desktop gun's model: plays "Shoot" and "Mix" when the gun fires or mixes, and
// paints its two color balls with the gun's current and next color. The newest gun owns
// the shoot and mix events: it empties them when it wakes and attaches its own handlers,
// so after a reload exactly one model reacts.
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix {

namespace platform {
class MeshRenderer;
}

using platform::GameObject;
using platform::Handle;

class csGun : public platform::Component {
public:
    Handle<GameObject> Ball_A, Ball_B;  // the model's current and next color balls (csShoot's colors)

    void Shoot();
    void Mix();

    // How brightly a ball glows in its own color.
    static constexpr float kBallGlow = 0.8f;
    // Paints a ball: its color and its glow together, or the glow of the color it had
    // before would tint the new one (blue over a yellow glow reads white).
    static void paintBall(platform::MeshRenderer* ball, const platform::Color& c);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;
};

}  // namespace quellix
