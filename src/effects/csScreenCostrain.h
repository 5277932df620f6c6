#pragma once
// Keeps its object at a place on the screen: pX and pY are percentages of the view's
// width and height (from its left and bottom edges), the object stands `depth` units in
// front of the main camera there. The render size is the window's (or the headset eye's
// picture) and the percentages are taken in whole pixels.
//
// Timing: LateUpdate, once the camera has moved for the frame.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace quellix {

class csScreenCostrain : public platform::Component {
public:
    platform::Vec3 point{0.f};
    float pX = 100.f, pY = 100.f;
    float depth = 3.f;

    // The screen point, in pixels from the bottom left, for a render size.
    platform::Vec2 screenPoint(int width, int height) const;

protected:
    void LateUpdate() override;
};

}  // namespace quellix
