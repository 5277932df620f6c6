#pragma once
// Small builders every content file shares: a child object that shows a mesh, a sound that
// plays once and removes itself, and the common animation clips (pulse, slide, fade).
// The interface's panels, texts and buttons are in UiKit.
#include <array>
#include <functional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/scene/AnimationClip.h"
#include "platform/scene/Material.h"
#include "platform/scene/TextureData.h"

namespace quellix::platform {
class Engine;
class GameObject;
}  // namespace quellix::platform

namespace quellix {

class ContentKit {
public:
    using Engine = platform::Engine;
    using GameObject = platform::GameObject;
    using Vec3 = platform::Vec3;
    using Color = platform::Color;
    using AnimationClip = platform::AnimationClip;
    using WrapMode = platform::WrapMode;

    // A new object under `parent` (or at the root) drawing `mesh` with `m`, placed and
    // scaled in its parent's space.
    static GameObject* meshChild(Engine& e, const std::string& name, GameObject* parent, const std::string& mesh,
                                 platform::Material m, const Vec3& pos = Vec3(0.f), const Vec3& scale = Vec3(1.f));

    // The visible hand controller: a dark grip with a lit ring and a glowing tip at its
    // front (+z, the way it points), about 15 cm long, under `parent` (the player's rig).
    static GameObject* controllerModel(Engine& e, GameObject* parent);

    // A root object that plays `clip` once as it is made and removes itself after five
    // seconds (longer than any one-shot clip of the game).
    static GameObject* oneShotSound(Engine& e, const std::string& name, const std::string& clip, float volume,
                                    bool spatial = true, float pitch = 1.f);

    // Grows from `base` by `amount` (a fraction) and back within `seconds`, smoothly;
    // `peak` is where in the clip the largest size falls (a fraction of its length).
    // `path` names the child it moves ("" for the object itself).
    static AnimationClip pulseClip(float seconds, float amount, WrapMode mode = WrapMode::Once, float base = 1.f,
                                   const std::string& path = "", float peak = 0.5f);
    // A smooth move from one local place to another that stays there.
    static AnimationClip slideClip(const Vec3& from, const Vec3& to, float seconds = 0.6f);
    // The object's color alpha from `from` to `to` (the color itself `rgb`), once.
    static AnimationClip fadeClip(float from, float to, float seconds, const Color& rgb = Color(0.f, 0.f, 0.f, 1.f));
    // A fade from black that clears most of the way in its first sixth and then eases out:
    // a scene arriving is seen at once rather than after half a second of near black.
    static AnimationClip fadeFromBlackClip(float seconds);

    // A square white picture of `size` pixels, shaded pixel by pixel: `shade(u, v, r)`
    // gives {brightness, opacity} (each 0..1) at u, v running -1..1 across the picture
    // through the pixels' centres, r their distance from its middle. The swirls, streaks
    // and fireballs of the effects are drawn so.
    using Shade = std::function<std::array<float, 2>(float u, float v, float r)>;
    static platform::TextureData shadedPicture(int size, const Shade& shade);
};

}  // namespace quellix
