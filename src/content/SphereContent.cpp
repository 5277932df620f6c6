/*
 * Registers the templates for the chain's spheres, the asteroids, the explosion and two sounds.
 * Each template is a function that the engine keeps under a name and that builds a new object when
 * it runs; only the asteroid meshes are made right here. The physical sphere and its look are
 * separate templates, and the parts refer to each other by name, so a renamed template needs its
 * users changed too.
 */
#include "content/EffectParts.h"
#include "content/SphereContent.h"

#include "content/GlyphArt.h"

#include "effects/csTimeDestroy.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "track/csSphere.h"

namespace quellix {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Vec3;

namespace {

const Color kWhite(1.f, 1.f, 1.f, 1.f);

platform::Material sphereMaterial() {
    platform::Material m = platform::Material::lit(kWhite, 1.f / 3.f);
    m.setFloat("_Glossiness", 0.85f);
    m.setFloat("_RimStrength", 0.9f);
    m.setFloat("_RimPower", 2.5f);
    return m;
}


}  // namespace

void SphereContent::registerAll(Engine& engine) {
    GlyphArt::registerAll(engine);
    engine.templates().add("Sphere", [](Engine& e) {
        GameObject* root = e.createObject("Sphere");
        root->setTag("ball");
        // A touch smaller than the look, so that neighbours in a closed chain do not overlap.
        root->addComponent<platform::SphereCollider>(0.95f);
        auto* s = root->addComponent<csSphere>();
        // Has to match the name of the explosion template registered further down.
        s->PP_Explosion = "SphereExplosion";
        s->ball_color = kWhite;
        return root;
    });

    engine.templates().add("SphereGeo", [](Engine& e) {
        GameObject* root = e.createObject("SphereGeo");
        // Drawn over the track's glow (an underlay), which must never hide a sphere.
        root->addComponent<platform::MeshRenderer>("sphere", sphereMaterial())->sortingOrder = 1;
        return root;
    });

    for (int k = 1; k <= 5; ++k) {
        const std::string name = "asteroid_" + std::to_string(k);
        // The mesh is registered once per asteroid, and the objects made later share it by name.
        // The first argument differs for each k, and the second grows from 0.26 to 0.42.
        engine.renderWorld().registerMesh(name, platform::MeshData::rock(static_cast<std::uint32_t>(7919 * k), 0.22f + 0.04f * k));
        const float scale = 1.6f + 0.2f * static_cast<float>(k);
        // Captured by value: the function outlives this pass of the loop, so references to name or
        // scale would dangle.
        engine.templates().add(name, [name, k, scale](Engine& e) {
            GameObject* root = e.createObject(name);
            root->transform().setLocalScale(scale);
            // k % 3 runs 1, 2, 0, 1, 2, so asteroids 1 and 4 share a colour (red 0.46, green
            // 0.38), as do 2 and 5, while 3 stays darkest.
            const float tint = 0.04f * static_cast<float>(k % 3);
            platform::Material m = platform::Material::lit(Color(0.42f + tint, 0.36f + tint * 0.5f, 0.30f, 1.f));
            m.setFloat("_Glossiness", 0.1f);
            root->addComponent<platform::MeshRenderer>(name, std::move(m));
            return root;
        });
    }

    engine.templates().add("SphereExplosion", [](Engine& e) {
        GameObject* root = e.createObject("SphereExplosion");
        auto* burst = root->addComponent<platform::ParticleSystem>(64);
        burst->looping = false;
        burst->duration = 0.1f;
        burst->rateOverTime = 0.f;
        burst->burstCount = 40;
        burst->lifetime = 0.6f;
        burst->startSpeed = 7.f;
        burst->startSize = 0.55f;
        burst->endSizeFactor = 0.15f;
        burst->drag = 2.5f;
        auto* sparks = root->addComponent<platform::ParticleSystem>(24);
        sparks->looping = false;
        sparks->duration = 0.1f;
        sparks->rateOverTime = 0.f;
        sparks->burstCount = 12;
        sparks->lifetime = 0.45f;
        sparks->startSpeed = 14.f;
        sparks->startSize = 0.12f;
        sparks->stretch = 0.08f;
        sparks->texture = "spark";
        EffectParts::flashRing(e, root, 3.5f, 0.35f, Color(1.f, 1.f, 1.f, 0.8f));
        // Longer than the slowest part: a burst particle born at 0.1 and living 0.6 is gone by
        // 0.7, and the ring is given 0.35.
        root->addComponent<csTimeDestroy>(1.2f);
        return root;
    });

    engine.templates().add("audio_Rolling", [](Engine& e) {
        GameObject* root = e.createObject("audio_Rolling");
        // Unlike the hit sound below, this object gets no csTimeDestroy, so its user has to end
        // it.
        auto* src = root->addComponent<platform::AudioSource>("rolling", true, false);
        src->volume = 0.35f;
        return root;
    });

    engine.templates().add("audio_ball_hit", [](Engine& e) {
        GameObject* root = e.createObject("audio_ball_hit");
        auto* src = root->addComponent<platform::AudioSource>("ball_hit", false, true);
        src->volume = 0.8f;
        root->addComponent<csTimeDestroy>(1.f);
        return root;
    });
}

}  // namespace quellix
