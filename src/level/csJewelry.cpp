#include "level/csJewelry.h"

#include <algorithm>

#include "model/LevelShared.h"
#include "model/events.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"
#include "platform/physics/Rigidbody.h"

namespace quellix {

using platform::Vec3;

namespace {

Vec3 direction(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0.f);
}

}  // namespace

void csJewelry::OnEnable() { whileEnabled(events::dClick.connect<&csJewelry::dClick>(this)); }

void csJewelry::Start() {
    if (type < 0 || type >= kKinds) {
        engine().log().writeParts("Jewelry type error! ", type);
        type = std::clamp(type, 0, kKinds - 1);
    }
    transform().setLocalScale(0.f);
    RB = gameObject().getComponent<platform::Rigidbody>();

    auto& rnd = engine().random();
    const Vec3 pos = transform().position();
    const Vec3 cam = cameraPosition();
    if (LevelShared::levelType() == LevelType::MeteorBelt) {
        // The meteor belt flies past fast: jewels are big and thrown away from the view
        // so they stream by instead of dropping out of sight.
        t_scale = 10.f;
        const float a = rnd.Range(-0.5f, 0.5f);
        const float b = rnd.Range(-0.5f, 0.5f);
        const float c = rnd.Range(-0.5f, 0.5f);
        burst_velocity = direction(pos - cam) + Vec3(a, b, c);
        if (RB) {
            RB->setUseGravity(false);
            RB->addForce(burst_velocity * 25.25f, platform::ForceMode::VelocityChange);
        }
    } else {
        const float a = rnd.Range(-0.5f, 0.5f);
        const float c = rnd.Range(-0.5f, 0.5f);
        burst_velocity = direction(cam - pos) + Vec3(a, 1.f, c);
        if (RB) RB->addForce(burst_velocity * 1.5f, platform::ForceMode::VelocityChange);
    }
    if (RB) RB->addTorque(transform().rotation() * (burst_velocity * 50.f), platform::ForceMode::VelocityChange);
    startRoutine(crt_lifetime());

    for (int k = 0; k < kKinds; ++k)
        if (obj_Jewelry[k]) obj_Jewelry[k]->setActive(k == type);
    engine().log().writeParts("Jewelry: ", type);
}

void csJewelry::LateUpdate() {
    const float dt = engine().time().deltaTime();
    // Eases towards its size and then rests there (the ease alone never quite arrives).
    const Vec3 target(t_scale), now = transform().localScale();
    transform().setLocalScale(glm::distance(now, target) < 1e-4f ? target : platform::Slerp(now, target, 7.f * dt));
}

void csJewelry::dClick(platform::GameObject* _clicked, platform::Color, const std::string&) {
    // A jewel already on its way out (expired, or collected by an earlier click this
    // frame) must not be counted again.
    if (_clicked != &gameObject() || gameObject().destroyPending()) return;
    events::dJewelry_hit.raise(&gameObject());
    const Vec3 pos = transform().position();
    const platform::Quat rot = transform().rotation();
    engine().instantiate("audio_jawelry_collect", pos, rot);
    if (GameObject* fx = engine().instantiate(kEffects[std::clamp(type, 0, kKinds - 1)], pos, rot))
        fx->transform().setLocalScale(transform().localScale());
    engine().destroy(&gameObject());
}

platform::Routine csJewelry::crt_lifetime() {
    co_await platform::wait(25.f);
    engine().destroy(&gameObject());
}

Vec3 csJewelry::cameraPosition() const {
    if (const platform::Camera* cam = engine().renderWorld().mainCamera()) return cam->transform().position();
    // Without a camera the view is the player's: the ship stands near the origin.
    if (LevelShared::static_Player) return LevelShared::static_Player->transform().position();
    return Vec3(0.f);
}

}  // namespace quellix
