/*
 * Start collects handles to the sounds and particle systems of the object tree, and LateUpdate
 * asks whether one of them still plays. When none does, or the age reaches maxLifetime, the object
 * is switched off or destroyed.
 */
#include "effects/csAutoDestroy.h"

#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene/ParticleSystem.h"

namespace quellix {

void csAutoDestroy::OnEnable() { age_ = 0.f; }

void csAutoDestroy::Start() {
    std::vector<platform::AudioSource*> sources;
    gameObject().getComponentsInChildren(sources);
    // Gathered once: a source added to the tree later is not waited for.
    for (auto* s : sources) sounds_.emplace_back(s);
    std::vector<platform::ParticleSystem*> systems;
    gameObject().getComponentsInChildren(systems);
    for (auto* p : systems) particles_.emplace_back(p);
}

void csAutoDestroy::LateUpdate() {
    age_ += engine().time().deltaTime();
    if (age_ < maxLifetime && stillPlaying()) return;
    if (keepForReplay)
        gameObject().setActive(false);
    else
        engine().destroy(&gameObject());
}

bool csAutoDestroy::stillPlaying() const {
    // The handle is tested first, as a child may be gone before the effect ends.
    for (const auto& s : sounds_)
        if (s && s->isPlaying()) return true;
    for (const auto& p : particles_)
        if (p && p->isPlaying()) return true;
    return false;
}

}  // namespace quellix
