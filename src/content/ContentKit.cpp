/*
 * Builds small scene objects, animation clips and pictures for the other content classes. Nothing
 * is kept between calls: objects are created in the engine passed in and returned as pointers,
 * while clips and pictures are returned by value for the caller to attach or register.
 */
#include "content/ContentKit.h"

#include <cmath>
#include <cstdint>

#include "effects/csAutoDestroy.h"
#include "platform/core/Engine.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/MeshRenderer.h"

namespace quellix {

using namespace platform;

GameObject* ContentKit::meshChild(Engine& e, const std::string& name, GameObject* parent, const std::string& mesh,
                                  Material m, const Vec3& pos, const Vec3& scale) {
    GameObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalScale(scale);
    o->addComponent<MeshRenderer>(mesh, std::move(m));
    return o;
}

GameObject* ContentKit::oneShotSound(Engine& e, const std::string& name, const std::string& clip, float volume,
                                     bool spatial, float pitch) {
    GameObject* root = e.createObject(name);
    auto* src = root->addComponent<AudioSource>(clip, false, true);
    src->spatial = spatial;
    src->volume = volume;
    src->pitch = pitch;
    // Removal is by time, so a clip longer than this would be cut off.
    root->addComponent<csAutoDestroy>()->maxLifetime = 5.f;
    return root;
}

AnimationClip ContentKit::pulseClip(float seconds, float amount, WrapMode mode, float base, const std::string& path,
                                    float peak) {
    AnimationClip c(mode);
    c.smooth = true;
    // The first and last keys are equal, so a looping pulse repeats without a jump. For 0.3 s and
    // an amount of 0.25 the scale goes 1, 1.25 at 0.15 s, 1 at 0.3 s. Keep `peak` between 0 and 1,
    // or the keys fall out of time order.
    c.scale(0.f, Vec3(base), path).scale(seconds * peak, Vec3(base * (1.f + amount)), path).scale(seconds, Vec3(base), path);
    return c;
}

AnimationClip ContentKit::slideClip(const Vec3& from, const Vec3& to, float seconds) {
    AnimationClip c(WrapMode::ClampForever);
    c.smooth = true;
    c.position(0.f, from).position(seconds, to);
    return c;
}

AnimationClip ContentKit::fadeClip(float from, float to, float seconds, const Color& rgb) {
    AnimationClip c(WrapMode::Once);
    // Only the alpha changes between the keys; the alpha inside `rgb` is ignored.
    c.color(0.f, Color(rgb.r, rgb.g, rgb.b, from)).color(seconds, Color(rgb.r, rgb.g, rgb.b, to));
    return c;
}

AnimationClip ContentKit::fadeFromBlackClip(float seconds) {
    AnimationClip c(WrapMode::Once);
    c.color(0.f, Color(0.f, 0.f, 0.f, 1.f))
        .color(seconds * 0.16f, Color(0.f, 0.f, 0.f, 0.4f))
        .color(seconds, Color(0.f, 0.f, 0.f, 0.f));
    return c;
}

GameObject* ContentKit::controllerModel(Engine& e, GameObject* parent) {
    // The parts hang under one model object, so moving or hiding it takes them all along.
    GameObject* model = e.createObject("ControllerModel", parent);
    meshChild(e, "grip", model, "sphere", platform::Material::lit(Color(0.16f, 0.18f, 0.24f), 0.4f), Vec3(0.f, -0.01f, -0.03f),
              Vec3(0.04f, 0.045f, 0.15f));
    meshChild(e, "ring", model, "torus", platform::Material::unlit(Color(0.35f, 0.85f, 1.f)), Vec3(0.f, 0.f, 0.03f),
              Vec3(0.07f, 0.07f, 0.07f));
    meshChild(e, "tip", model, "sphere", platform::Material::unlit(Color(0.6f, 0.95f, 1.f)), Vec3(0.f, 0.f, 0.05f), Vec3(0.018f));
    return model;
}

platform::TextureData ContentKit::shadedPicture(int size, const Shade& shade) {
    platform::TextureData t;
    t.width = t.height = size;
    // Without repeating, the picture's opposite edges do not bleed into each other.
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half pixel keeps the picture symmetric: at size 64, u runs from -0.984 to 0.984.
            // In the corners r reaches about 1.39, so `shade` must cope with r above 1.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const auto [lum, alpha] = shade(u, v, std::sqrt(u * u + v * v));
            const std::size_t i = static_cast<std::size_t>((y * size + x) * 4);
            // There is no clamp here: `shade` has to keep both values within 0..1, as a float
            // outside the byte's range has no defined conversion.
            t.rgba[i] = t.rgba[i + 1] = t.rgba[i + 2] = static_cast<std::uint8_t>(lum * 255.f);
            t.rgba[i + 3] = static_cast<std::uint8_t>(alpha * 255.f);
        }
    return t;
}

}  // namespace quellix
