/*
 * Registers a builder function for each of the chain's effects under the name the game makes it
 * by. A builder makes a root object, hangs ribbon, particles, rings, fireball or sound on it, and
 * returns the root. The bursts, rings and fireballs come from EffectParts, whose returned pointers
 * let a template adjust the ready-made settings. A csTimeDestroy on the root closes every
 * template, and its time has to outlast the slowest part, since the parts go with the root.
 */
#include "content/EffectParts.h"
#include "content/ChainEffectContent.h"

#include "effects/csPullwave.h"
#include "effects/csShock.h"
#include "effects/csTimeDestroy.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/LineRenderer.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"

namespace quellix {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::ParticleSystem;
using platform::Vec3;

namespace {



}  // namespace

void ChainEffectContent::registerAll(Engine& engine) {
    engine.templates().add("pull_wave", [](Engine& e) {
        GameObject* root = e.createObject("pull_wave");
        root->addComponent<csPullwave>();
        // A ribbon stretched from the pulling sphere towards the one it is pulled to.
        auto* ribbon = root->addComponent<platform::LineRenderer>();
        // The points are in the object's own space, so the ribbon turns and moves with it and runs
        // 1.4 units along its local +z.
        ribbon->worldSpace = false;
        ribbon->points = {Vec3(0.f), Vec3(0.f, 0.f, 1.4f)};
        ribbon->startWidth = 0.9f;
        ribbon->endWidth = 0.2f;
        ribbon->startColor = Color(0.6f, 0.9f, 1.f, 0.9f);
        // The same rgb as the start color with zero alpha, so the ribbon fades out without
        // changing hue.
        ribbon->endColor = Color(0.6f, 0.9f, 1.f, 0.f);
        ribbon->texture = "glow";
        auto* flow = root->addComponent<ParticleSystem>(64);
        flow->shape = platform::ParticleShape::Cone;
        flow->coneAngle = 12.f;
        flow->rateOverTime = 40.f;
        flow->startSpeed = 6.f;
        // At 40 particles a second living 0.3 s, about 12 are alive at once, well inside the 64
        // reserved.
        flow->lifetime = 0.3f;
        flow->startSize = 0.25f;
        flow->stretch = 0.05f;
        flow->startColor = Color(0.7f, 0.95f, 1.f, 0.8f);
        root->addComponent<csTimeDestroy>(2.f);
        return root;
    });

    engine.templates().add("shock", [](Engine& e) {
        GameObject* root = e.createObject("shock");
        auto* sparks = EffectParts::burst(root, 18, 9.f, 0.12f, 0.35f, Color(0.75f, 0.85f, 1.f, 1.f));
        sparks->stretch = 0.06f;
        sparks->texture = "spark";
        // The sparks are gone after about 0.45 s (emission within 0.1 s plus a life of 0.35 s), so
        // 0.6 s does not cut them off.
        root->addComponent<csTimeDestroy>(0.6f);
        return root;
    });

    engine.templates().add("shock_long", [](Engine& e) {
        GameObject* root = e.createObject("shock_long");
        root->addComponent<csShock>();
        root->transform().setLocalScale(0.5f);
        root->addComponent<platform::MeshRenderer>("sphere", platform::Material::additive(Color(0.8f, 0.9f, 1.f, 1.f)));
        // The discharge leaves a crackling trail along its way.
        auto* trail = root->addComponent<ParticleSystem>(96);
        trail->rateOverTime = 30.f;
        // Emission by distance keeps the trail dense however fast the discharge flies. The timed
        // rate holds about 10 particles alive, which leaves some 86 of the 96 for distance: about
        // 14 units of path within one lifetime of 0.35 s.
        trail->rateOverDistance = 6.f;
        trail->lifetime = 0.35f;
        trail->startSpeed = 1.5f;
        trail->startSize = 0.2f;
        trail->stretch = 0.05f;
        trail->texture = "spark";
        trail->startColor = Color(0.7f, 0.85f, 1.f, 1.f);
        root->addComponent<csTimeDestroy>(2.5f);
        return root;
    });

    engine.templates().add("shock_color", [](Engine& e) {
        GameObject* root = e.createObject("shock_color");
        EffectParts::burst(root, 30, 6.f, 0.4f, 0.5f, Color(1.f, 0.55f, 1.f, 1.f));
        EffectParts::flashRing(e, root, 4.f, 0.4f, Color(1.f, 0.7f, 1.f, 0.9f));
        root->addComponent<csTimeDestroy>(1.f);
        return root;
    });

    engine.templates().add("BombExplosion", [](Engine& e) {
        GameObject* root = e.createObject("BombExplosion");
        EffectParts::burst(root, 120, 15.f, 1.2f, 0.9f, Color(1.f, 0.95f, 0.85f, 1.f));
        // Each burst call adds a further ParticleSystem to the same root, so the embers are tuned
        // through the returned pointer; a lookup by type could not tell the two apart.
        auto* embers = EffectParts::burst(root, 40, 8.f, 0.5f, 1.4f, Color(1.f, 0.55f, 0.2f, 1.f));
        embers->gravity = 2.f;
        EffectParts::flashRing(e, root, 14.f, 0.5f, Color(1.f, 1.f, 1.f, 0.9f));
        EffectParts::fireball(e, root, Color(1.f, 0.8f, 0.55f, 1.f), 12.f);
        // The clip name must match the one ChainSounds registers. That clip lasts 1.2 s, so the
        // root's 2 s let it ring out.
        auto* boom = root->addComponent<platform::AudioSource>("boom", false, true);
        boom->volume = 0.9f;
        root->addComponent<csTimeDestroy>(2.f);
        return root;
    });

    engine.templates().add("Meteor_explode", [](Engine& e) {
        GameObject* root = e.createObject("Meteor_explode");
        auto* debris = EffectParts::burst(root, 36, 7.f, 0.45f, 1.2f, Color(0.55f, 0.47f, 0.4f, 1.f));
        // Rock has to cover what is behind it; additive drawing would turn the dull brown into a
        // glow.
        debris->additive = false;
        debris->texture = "circle";
        // Replaces the drag of 2 that burst sets, so the debris is slowed less than the glowing
        // burst below.
        debris->drag = 1.f;
        EffectParts::burst(root, 20, 4.f, 1.1f, 0.7f, Color(1.f, 0.7f, 0.35f, 0.8f));
        EffectParts::fireball(e, root, Color(1.f, 0.55f, 0.25f, 0.9f), 5.f);
        auto* boom = root->addComponent<platform::AudioSource>("boom", false, true);
        boom->volume = 0.7f;
        root->addComponent<csTimeDestroy>(2.f);
        return root;
    });
}

}  // namespace quellix
