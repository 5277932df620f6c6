/*
 * Assembles the building blocks of the one-shot effects: particle bursts, flashing rings and
 * fireballs. Each is added to an object the caller owns and plays without further calls, and the
 * returned pointer allows later adjustment. A fireball draws on a set of generated pictures, which
 * registerBlastFrames enters in the render world by name and which csImageSeq then refers to by
 * the same names. Removing the finished pieces is left to the owner of the parent object.
 */
#include "content/EffectParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/ContentKit.h"
#include "effects/csImageSeq.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/TextureData.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"

namespace quellix {

using namespace platform;

ParticleSystem* EffectParts::burst(GameObject* o, int count, float speed, float size, float life, const Color& c,
                                   float endSizeFactor) {
    // Room for the whole burst with a few to spare; a smaller capacity could not hold all `count`
    // particles at once.
    auto* ps = o->addComponent<ParticleSystem>(count + 8);
    // With looping on, the burst would come again after each 0.1 s duration.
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
    // The end color keeps the rgb and drops only the alpha, so the ring fades without a shift in
    // hue.
    clip.color(0.f, c).color(seconds, Color(c.r, c.g, c.b, 0.f));
    anim->addClip("burst", std::move(clip));
    return ring;
}

void EffectParts::registerBlastFrames(RenderWorld& world) {
    constexpr int kSize = 64;
    for (int k = 0; k < kBlastFrames; ++k) {
        const std::string name = "fx/blast_" + std::to_string(k);
        // Every fireball calls this, so names already known are skipped.
        if (world.knowsTexture(name)) continue;
        // Made when first drawn: a run without a window never draws them.
        world.registerTextureMaker(name, [k] {
            // t: 0 the first flash, 1 the last wisp. The ball grows fast then slows, its rim
            // wrinkles, its hot core burns down first, and the whole thing thins out.
            const float t = static_cast<float>(k) / static_cast<float>(kBlastFrames - 1);
            // The radius goes from 0.3 at the first picture through about 0.74 at the middle one
            // (k = 7, t = 0.5) to 0.92 at the last.
            const float radius = 0.3f + 0.62f * std::sqrt(t);
            const float heat = std::pow(1.f - t, 1.3f);
            return ContentKit::shadedPicture(kSize, [t, radius, heat](float u, float v, float r) -> std::array<float, 2> {
                const float a = std::atan2(v, u);
                // The wave counts 7, 13 and 23 are whole numbers, so the rim closes where atan2
                // jumps from pi to -pi; a fractional count would show a seam there.
                const float wrinkle = 1.f + 0.1f * std::sin(7.f * a + 4.f * t) +
                                      0.06f * std::sin(13.f * a - 6.f * t) + 0.04f * std::sin(23.f * a + 9.f * t);
                const float edge = radius * wrinkle;
                const float d = r / std::max(edge, 1e-3f);
                // Besides cutting the ball out, this keeps 1 - d positive for the fractional power
                // below, which would give NaN for a negative base.
                if (d >= 1.f) return {0.f, 0.f};
                // Soft outside, a brighter band of flame just inside the rim, a white core.
                const float body = std::pow(1.f - d, 0.6f);
                const float rim = std::exp(-std::pow((d - 0.8f) * 6.f, 2.f)) * (0.4f + 0.6f * t);
                const float core = std::exp(-d * d * 9.f) * heat;
                const float lum = std::clamp((body * 0.55f + rim * 0.6f) * (0.35f + 0.65f * heat) + core, 0.f, 1.f);
                // Opaque up to two thirds of the way out, then falling to nothing at the rim; the
                // last factor thins the whole ball from 1 to 0.4 over its life.
                return {lum, std::clamp((1.f - d) * 3.f, 0.f, 1.f) * (1.f - 0.6f * t)};
            });
        });
    }
}

GameObject* EffectParts::fireball(Engine& e, GameObject* parent, const Color& c, float size) {
    registerBlastFrames(e.renderWorld());
    GameObject* ball = e.createObject("fireball", parent);
    Material m = Material::additive(c);
    m.setTexture("_MainTex", "fx/blast_0");
    ball->addComponent<MeshRenderer>("quad", std::move(m));
    // The scale stays fixed: the growth is in the pictures themselves.
    ball->transform().setLocalScale(size);
    auto* seq = ball->addComponent<csImageSeq>();
    for (int k = 0; k < kBlastFrames; ++k) seq->seq.push_back("fx/blast_" + std::to_string(k));
    // The pictures run once (half a second at thirty a second); the billboard is gone
    // before they would start again.
    const float seconds = kBlastSeconds;
    auto* anim = ball->addComponent<Animation>();
    AnimationClip clip(WrapMode::ClampForever);
    // The full tint holds for 0.3 s and fades by 0.5 s. ClampForever then keeps the last keys, so
    // the quad stays hidden until its parent is removed.
    clip.color(0.f, c).color(seconds * 0.6f, c).color(seconds, Color(c.r, c.g, c.b, 0.f));
    clip.visible(0.f, true).visible(seconds, false);
    anim->addClip("blast", std::move(clip));
    return ball;
}

}  // namespace quellix
