#pragma once
// A view into the scene: the object's pose is the eye (looking along its forward, +z),
// with a vertical field of view and clip planes. The window shows the main camera
// (RenderWorld::mainCamera: tagged "MainCamera", else the first enabled one). A camera
// with a target texture name renders into that texture instead (usable by materials and
// UI images under the same name), before the window's view.
// Data only: no frame callbacks.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace quellix::platform {

class Camera : public Component {
public:
    Camera() { disableCallbacks(); }

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.05f;
    float farClip = 3000.f;
    Color clearColor = Color::FromBytes(0x04, 0x06, 0x0f);
    bool drawSky = true;       // the star field behind everything
    std::string targetTexture; // "" = the window
    int targetWidth = 512, targetHeight = 512;
    // A view narrower than this aspect (width / height) keeps this aspect's width in view:
    // the vertical field grows instead of the sides being cut, so a layout made for a wide
    // screen stays whole on a squarer one. 0 = the vertical field of view always holds.
    float minAspect = 0.f;

    // Depth haze: a lit or unlit surface blends towards `color` with its distance from the
    // eye, not at all before `start`, wholly from `end` on (linear in between). Only
    // scene surfaces are hazed: the sky behind them, the UI and overlays never are, and a
    // material with "_Fog" 0 (a far planet that must stay whole) opts out. Off by default;
    // csFogLayer switches it per camera.
    struct Fog {
        bool enabled = false;
        Color color = Color::FromBytes(0x04, 0x06, 0x0f);
        float start = 150.f;
        float end = 600.f;
    };
    Fog fog;

    // Tangent of half the vertical field of view actually used at this aspect.
    float tanHalfFov(float aspect) const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;

    // The ray from the eye through a pixel of a viewport (origin top left), as the
    // desktop pointer uses; its direction has unit length.
    Ray screenPointToRay(const Vec2& pixel, const Vec2& viewportSize) const;
    // Pixel (origin top left) and distance in front of the eye; z < 0 means behind.
    Vec3 worldToScreenPoint(const Vec3& world, const Vec2& viewportSize) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace quellix::platform
