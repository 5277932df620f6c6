#pragma once
// Base of the world-space UI components that draw something (UIImage, UIText, UIPanel).
//
// UI lives on panels that float in the world: a UIPanel at the root of a tree, its
// children placed in panel units by their local positions (the panel object's scale
// turns panel units into world units, e.g. 0.01). Each graphic fills its object's
// UIRect (size and pivot; a default 100x100 centred rect when the object has none).
// Graphics draw over the finished 3D picture (always in front of 3D geometry), panel by
// panel from the farthest to the nearest, and within a panel in hierarchy order (parent
// before children, siblings in order), so a later child lies on top of an earlier one.
//
// Graphics put their object on the UI layer (5) when they wake, as the pointer's ray
// casts only hit that layer; UIRect::setHittable adds the collider that ray needs.
// Data only: no frame callbacks.
#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace quellix::platform {

class UIRect;

class UIGraphic : public Component {
public:
    UIGraphic() { disableCallbacks(); }

    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // Opacity only; keeps the color's rgb.
    void setAlpha(float a) { color_.a = a; }

    // The rect the graphic fills (null when its object has no UIRect).
    UIRect* rect() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Color color_{1.f, 1.f, 1.f, 1.f};
};

}  // namespace quellix::platform
