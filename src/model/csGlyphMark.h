#pragma once
// A color-vision mark beside or over something that shows a color: a goal counter's
// icon, a ring's light, a rocket, a map tile, the gun's balls, the pointer dot. It reads
// the color shown (a UI image's tint, a mesh material's color, or `color` set by its
// owner) and, while GameSettings::current.colorGlyphs is on, shows that color's marks
// (ColorGlyph) on its own image; with glyphs off, or for a color without marks, the
// image is hidden. It sits on the mark's own object, a child of the colored thing.
//
// Timing: LateUpdate, so it shows the color the frame's updates left.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class Engine;
class GameObject;
class MeshRenderer;
class UIGraphic;
class UIImage;
}  // namespace quellix::platform

namespace quellix {

class csGlyphMark : public platform::Component {
public:
    platform::Handle<platform::UIGraphic> sourceGraphic;  // the tint of this image or text, or
    platform::Handle<platform::MeshRenderer> sourceMesh;  // the color of this material, or
    platform::Color color{1.f, 1.f, 1.f, 1.f};            // this color
    bool fromEmission = false;  // read the material's glow, not its color (a light)
    // The mark turns to face the main camera (for marks on things in the scene).
    bool faceCamera = false;

    // The mark's texture now ("" while hidden).
    const std::string& shownTexture() const { return shown_; }
    // The color the mark reads.
    platform::Color sourceColor() const;
    // The marks of the palette color nearest `c` (0 when none is near): a tint on its way
    // from one color to the next reads as the nearer one, and a dark or pale one as none.
    static int marksNear(const platform::Color& c);
    // The tint of marks laid over color `c`: dark over a light color, white over a dark
    // one, so that they differ from it in grayscale.
    static platform::Color inkFor(const platform::Color& c);

    // A mark over (or beside) a UI image or text, `size` panel units square, centred at
    // `offset` from it, reading that graphic's tint.
    static csGlyphMark* overImage(platform::Engine& e, platform::GameObject* graphic, const platform::Vec2& size,
                                  const platform::Vec2& offset = platform::Vec2(0.f));
    // A mark on a thing in the scene, `worldSize` units square at `offset` (local) from
    // it, turned to the camera and drawn over the scene. With `badge` the marks lie on a
    // disc of the color itself, ringed dark: a small light then reads like a sphere, its
    // color and marks together, whatever is behind it.
    static csGlyphMark* onObject(platform::Engine& e, platform::GameObject* thing, platform::MeshRenderer* source,
                                 float worldSize, const platform::Vec3& offset = platform::Vec3(0.f), bool badge = false);
    // The badge's disc (null without one).
    platform::UIImage* badgeDisc() const;

protected:
    void LateUpdate() override;

private:
    platform::Handle<platform::UIImage> image_;
    platform::Handle<platform::UIImage> disc_;
    platform::Handle<platform::GameObject> shownObj_;  // shown while there is a mark
    std::string shown_;
};

}  // namespace quellix
