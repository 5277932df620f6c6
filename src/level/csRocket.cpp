/*
 * Runs a rocket's countdown, its flight and its goal check from FixedUpdate. Start turns each
 * nonzero color count into a goal, so the counts must be set before it runs; code outside the
 * rocket then lowers them through countOf or the fields. Each step updates the timer, flies once
 * it has run out, and compares the goals met with the goals set. The rocket ends either by raising
 * dDestroyTarget when its goals are met or by destroying itself and raising damage when it reaches
 * the target.
 */
#include "level/csRocket.h"

#include <cmath>
#include <cstdio>

#include "model/LevelShared.h"
#include "model/_Color.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/UIText.h"

namespace quellix {

namespace {

platform::UIText* textOf(const Handle<GameObject>& h) {
    return h ? h->getComponentInChildren<platform::UIText>() : nullptr;
}

}  // namespace

// Entry k belongs to color id k + 1. countOf, rocketTextures and the color of the count label rely
// on this order, so it can't be rearranged alone.
const csRocket::Goal csRocket::kGoals[6] = {
    {&csRocket::Target_Red, &csRocket::HaveTarget_Red},       {&csRocket::Target_Yellow, &csRocket::HaveTarget_Yellow},
    {&csRocket::Target_Blue, &csRocket::HaveTarget_Blue},     {&csRocket::Target_Violet, &csRocket::HaveTarget_Violet},
    {&csRocket::Target_Orange, &csRocket::HaveTarget_Orange}, {&csRocket::Target_Green, &csRocket::HaveTarget_Green},
};

int* csRocket::countOf(int colorId) {
    if (colorId < 1 || colorId > 6) return nullptr;
    return &(this->*kGoals[colorId - 1].count);
}

void csRocket::OnEnable() {
    whileEnabled(LevelShared::dDestroyRocket.connect<&csRocket::DestroyMe>(this));
    whileEnabled(LevelShared::dPauseSphere.connect<&csRocket::actPause>(this));
    whileEnabled(LevelShared::dResume.connect<&csRocket::actResume>(this));
}

void csRocket::Start() {
    // The have flag remembers that a goal existed. Without it, a count that has dropped to 0 would
    // look the same as a color that was never asked for.
    for (const Goal& g : kGoals)
        if (this->*g.count != 0) {
            this->*g.have = true;
            cond_count += 1;
        }
    // With several goals the last one's texture wins.
    platform::MeshRenderer* body = rocketGeo ? rocketGeo->getComponentInChildren<platform::MeshRenderer>() : nullptr;
    for (std::size_t k = 0; k < 6; ++k)
        if (this->*kGoals[k].have && body && !rocketTextures[k].empty())
            body->material().setTexture("_MainTex", rocketTextures[k]);
}

void csRocket::FixedUpdate() {
    if (!LevelShared::start_level) return;
    const float dt = engine().time().deltaTime();
    // One-time setup on the first step after play starts; filling the timer here means the time
    // spent before play costs the player nothing.
    if (!rocket_feed) {
        rocket_feed = true;
        if (rocketGeo) {
            auto* rb = rocketGeo->getComponent<platform::Rigidbody>();
            if (!rb) rb = rocketGeo->addComponent<platform::Rigidbody>();
            rb->setUseGravity(false);
            rb->setDrag(3.f);
        }
        timer = rocket_takeoff_time;
        if (txtTimer) txtTimer->setActive(true);
    }
    // The countdown also stops once the level is decided. A pause holds back only this
    // subtraction: a rocket whose timer has already run out keeps flying.
    if (!(LevelShared::level_complete || LevelShared::Win || LevelShared::Lose || LevelShared::Dead) && !PauseCD)
        timer -= dt;
    if (platform::UIText* t = textOf(txtTimer)) {
        char buf[16];
        // Rounded to the nearest second and padded to two digits: 9.4 shows as 09, and 0.4 already
        // shows as 00 although the rocket has not taken off.
        std::snprintf(buf, sizeof buf, "%02ld", std::lround(timer));
        t->setText(buf);
    }
    if (timer <= 0.f) {
        fly(dt);
        // A rocket that has just hit is on its way out, so it must not go on to report its goal as
        // met as well.
        if (gameObject().destroyPending()) return;
    }

    cond_done = 0;
    for (const Goal& g : kGoals)
        if (this->*g.have && this->*g.count == 0) cond_done += 1;
    if (cond_done == cond_count) condition = true;
    if (condition && !done) DestroyMe();

    // The label shows a single goal, the first in table order. Its have flag stays set at count 0,
    // so the label then reads 0 and does not move on to the next color.
    const Goal* first = nullptr;
    int firstId = 0;
    for (int k = 0; k < 6 && !first; ++k)
        if (this->*kGoals[k].have) {
            first = &kGoals[k];
            firstId = k + 1;
        }
    if (txtTargetCount) {
        txtTargetCount->setActive(first != nullptr);
        if (first)
            if (platform::UIText* t = textOf(txtTargetCount)) {
                t->setText(std::to_string(this->*first->count));
                t->setColor(_Color::GetByID(firstId));
            }
    }
}

void csRocket::fly(float dt) {
    if (!rocketGeo) return;
    auto& body = rocketGeo->transform();
    if (!anm_in) {
        anm_in = true;
        engine().instantiate("RocketFuel", body.position(), platform::LookRotation(body.forward()), rocketGeo.get());
    }
    // Held at zero, so the display stays at 00 and the next step enters the flight again.
    timer = 0.f;
    if (!target) return;
    const platform::Vec3 to = target->transform().position() - body.position();
    dist = glm::length(to);
    if (auto* rb = rocketGeo->getComponent<platform::Rigidbody>()) rb->addForce(body.forward() * kThrust);
    if (dist > 1e-6f) {
        const platform::Quat want = platform::LookRotation(to);
        platform::Quat from = body.rotation();
        // Turn the short way round.
        if (glm::dot(from, want) < 0.f) from = -from;
        body.setRotation(glm::normalize(glm::lerp(from, want, platform::Clamp01(5.f * dt))));
    }
    if (dist < kHitDistance) {
        engine().destroy(&gameObject());
        LevelShared::dTakeDamage.raise(kDamage, true);
    }
}

void csRocket::DestroyMe() {
    // The gate can end the rocket in the same breath as its own goal did.
    if (done) return;
    // With nobody listening, done stays false, so FixedUpdate tries again on the next step.
    if (LevelShared::dDestroyTarget.empty()) return;
    LevelShared::dDestroyTarget.raise(&gameObject(), false);
    done = true;
}

void csRocket::actPause() { PauseCD = true; }

void csRocket::actResume() { PauseCD = false; }

}  // namespace quellix
