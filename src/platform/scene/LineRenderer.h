#pragma once
// A glowing strip through a list of world points, always facing the camera: shocks,
// pull-wave ribbons, trails. Set the points every frame if they move; keeping the
// vector's capacity means no allocation. Data only: it takes no part in the frame passes.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace quellix::platform {

class LineRenderer : public Component {
public:
    LineRenderer() { disableCallbacks(); }

    std::vector<Vec3> points;       // world space, or local to the object when !worldSpace
    bool worldSpace = true;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor{1.f, 1.f, 1.f, 1.f}, endColor{1.f, 1.f, 1.f, 1.f};
    bool additive = true;
    std::string texture = "white";  // across the strip's width: "glow" gives a soft edge

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace quellix::platform
