/*
 * Awake fetches the body; Start then writes the text, throws the body in a partly random direction
 * and starts the routine that destroys the object.
 */
#include "effects/csPointUI.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/UIText.h"

namespace quellix {

void csPointUI::Awake() { RB = gameObject().getComponent<platform::Rigidbody>(); }

void csPointUI::Start() {
    if (ScoreText) ScoreText->setText(ui_text);
    auto& rnd = engine().random();
    const float x = rnd.Range(-1.f, 1.f);
    const float z = rnd.Range(-1.f, 1.f);
    burst_velocity = platform::Vec3(x, 1.f, z);
    // The push is 5 upwards and between -5 and 5 along x and z.
    if (RB) RB->addForce(burst_velocity * 5.f, platform::ForceMode::VelocityChange);
    startRoutine(crt_destroy());
}

platform::Routine csPointUI::crt_destroy() {
    co_await platform::wait(1.5f);
    engine().destroy(&gameObject());
}

}  // namespace quellix
