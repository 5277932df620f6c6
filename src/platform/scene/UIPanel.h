#pragma once
// The root of a world-space UI tree (a "canvas"): its size in panel units and the look
// of its background — dark translucent glass (#0b1026 at 80 %) with a thin cyan edge
// glow and rounded corners. Its object's scale turns panel units into world units.
// background = false gives an invisible canvas that only groups its children.
#include "platform/core/Math.h"
#include "platform/scene/UIGraphic.h"

namespace quellix::platform {

class UIPanel final : public UIGraphic {
public:
    UIPanel() { color_ = Color::FromBytes(0x0b, 0x10, 0x26, 204); }
    explicit UIPanel(const Vec2& size) : UIPanel() { size_ = size; }

    const Vec2& size() const { return size_; }
    void setSize(const Vec2& s) { size_ = s; }

    bool background = true;
    Color edgeColor{0.35f, 0.85f, 1.f, 0.9f};
    float edgeWidth = 4.f;      // panel units
    float cornerRadius = 24.f;  // panel units
    // Drawn after every other panel, however near those are: a sign that must show over
    // the fade screen just in front of the eyes.
    bool overlay = false;

private:
    Vec2 size_{800.f, 600.f};
};

}  // namespace quellix::platform
