#include "level/csPowerUp.h"

#include <algorithm>

#include "input/csShoot.h"
#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"

namespace quellix {

using platform::Color;
using platform::Vec3;

namespace {

// Emission is brighter than the surface so the pickup reads as a light, not a ball.
Color glow(const Color& c) { return Color(c.r * 3.f, c.g * 3.f, c.b * 3.f, c.a); }

}  // namespace

Color csPowerUp::colorOf(const std::string& t) {
    if (t == "atrackt") return Color(0.f, 0.f, 1.f, 1.f);
    if (t == "explosion") return Color(1.f, 0.f, 0.f, 1.f);
    if (t == "shock") return Color(0.f, 1.f, 1.f, 1.f);
    if (t == "color") return Color(1.f, 0.f, 1.f, 1.f);
    if (t == "slow") return Color(0.5f, 0.5f, 0.5f, 1.f);
    if (t == "freeze") return Color(1.f, 1.f, 1.f, 1.f);
    return Color(0.f, 0.f, 1.f, 1.f);
}

void csPowerUp::OnEnable() { whileEnabled(LevelShared::dPickupShot.connect<&csPowerUp::onPickupShot>(this)); }

void csPowerUp::onPickupShot(platform::GameObject* pickup) {
    if (pickup == &gameObject() && !gameObject().destroyPending()) Activate();
}

void csPowerUp::Start() {
    RB = gameObject().getComponent<platform::Rigidbody>();
    if (RB) {
        transform().setLocalScale(0.f);
        auto& rnd = engine().random();
        const float x = rnd.Range(-1.f, 1.f);
        const float z = rnd.Range(-1.f, 1.f);
        burst_velocity = Vec3(x, 0.25f, z);
        RB->addForce(burst_velocity * 1.5f, platform::ForceMode::VelocityChange);
        // About its own axes: the spin is given in the pickup's frame.
        RB->addTorque(transform().rotation() * (burst_velocity * 50.f), platform::ForceMode::VelocityChange);
        startRoutine(crt_lifetime());
    }

    efectColor = colorOf(type);

    // Particle systems carry their look in their start color (additive), so their glow
    // is that color; the body gets both its surface color and a stronger emission.
    if (pp1) pp1->startColor = efectColor;
    if (pp2) pp2->startColor = efectColor;
    if (sphere) {
        if (auto* r = sphere->getComponent<platform::MeshRenderer>()) {
            r->material().setEmission(glow(efectColor));
            r->material().setColor(efectColor);
        }
    }
    engine().log().writeParts("POWERUP: ", type);
}

void csPowerUp::LateUpdate() {
    if (!RB) return;
    const float dt = engine().time().deltaTime();
    scale = std::min(scale + dt, 1.f);
    // Eases towards its size and then rests there (the ease alone never quite arrives).
    const Vec3 target(scale), now = transform().localScale();
    transform().setLocalScale(glm::distance(now, target) < 1e-4f ? target : platform::Slerp(now, target, 7.f * dt));
}

void csPowerUp::Activate() {
    engine().log().writeParts("POWERUP : ", type);
    if (type == "slow") {
        LevelShared::dSlow.raise();
    } else if (type == "freeze") {
        LevelShared::dFreeze.raise();
    } else if (type == "atrackt") {
        LevelShared::dAtrackt.raise();
    } else if (type == "explosion" || type == "shock" || type == "color") {
        csShoot::PowerUP = type;
    }
}

platform::Routine csPowerUp::crt_lifetime() {
    co_await platform::wait(25.f);
    engine().destroy(&gameObject());
}

}  // namespace quellix
