#include "content/EffectParts.h"

#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"

namespace quellix {

using namespace platform;

ParticleSystem* EffectParts::burst(GameObject* o, int count, float speed, float size, float life, const Color& c,
                                   float endSizeFactor) {
    auto* ps = o->addComponent<ParticleSystem>(count + 8);
    ps->looping = false;
    ps->duration = 0.1f;
    ps->rateOverTime = 0.f;
    ps->burstCount = count;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->lifetime = life;
    ps->startColor = c;
    ps->endSizeFactor = endSizeFactor;
    ps->drag = 2.f;
    return ps;
}

GameObject* EffectParts::flashRing(Engine& e, GameObject* parent, float toScale, float seconds, const Color& c,
                                   float fromScale, const std::string& name) {
    GameObject* ring = e.createObject(name, parent);
    ring->addComponent<MeshRenderer>("ring", Material::additive(c));
    auto* anim = ring->addComponent<Animation>();
    AnimationClip clip(WrapMode::Once);
    clip.scale(0.f, fromScale).scale(seconds, toScale);
    clip.color(0.f, c).color(seconds, Color(c.r, c.g, c.b, 0.f));
    anim->addClip("burst", std::move(clip));
    return ring;
}

}  // namespace quellix
