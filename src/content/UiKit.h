#pragma once
// Builders for the world-space interface: panels, texts, images, bars and buttons in the
// look every window of the game shares.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class Engine;
class GameObject;
class AnimationClip;
}  // namespace quellix::platform

namespace quellix {

class UiKit {
public:
    using Engine = platform::Engine;
    using GameObject = platform::GameObject;
    using Vec2 = platform::Vec2;
    using Vec3 = platform::Vec3;
    using Color = platform::Color;

    // A glass panel facing the player; panel units times scale are world units.
    static GameObject* panel(Engine& e, const std::string& name, GameObject* parent, const Vec3& localPos,
                             const Vec2& size, float scale, bool background = true);
    static GameObject* text(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos,
                            const std::string& text, float fontSize, bool bold = false,
                            const Color& color = Color(0.92f, 0.96f, 1.f, 1.f), const Vec2& size = Vec2(600.f, 80.f));
    static GameObject* image(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos, const Vec2& size,
                             const Color& color, const std::string& texture = "");
    // A bar filled from its left edge: its UIRect's width is the fill.
    static GameObject* bar(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos, const Vec2& size,
                           const Color& color);
    // A row of three stars, each over a faint place; returns the lit stars, left to right,
    // hidden (a rating lights them, see StarRow). Places are spacing apart, stars size wide.
    static std::vector<platform::Handle<GameObject>> starRow(Engine& e, GameObject* parent, const Vec2& center,
                                                             float spacing, float size, const Color& color);
    // The scene's loading sign (csLoadingSign): a turning ring over "Loading", drawn over
    // the fade screen.
    static GameObject* loadingSign(Engine& e);
    // A hittable button with a label and a hover highlight image named "hover".
    // The label keeps clear of the rounded ends and shrinks when it is too long for them.
    static GameObject* button(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos,
                              const Vec2& size, const std::string& label, const Color& accent);

    // The hover highlight's picture (a bright rounded frame over a faint veil), registered
    // on first use: a filled highlight faded in to white would hide a white label.
    static const char* hoverTexture(Engine& e);
    // The room a button's label has: its size less the rounded ends.
    static Vec2 labelBox(const Vec2& buttonSize);

    // Window clips: a pop in (scale from 0.6, fading in) and a pop out that hides it.
    static platform::AnimationClip openClip(float seconds = 0.5f);
    static platform::AnimationClip closeClip(float seconds = 0.5f);
};

}  // namespace quellix
