#pragma once
// The track of the path-shaped level picker: its child objects are the points, and the
// picker's spheres stand on them in list order. Nothing in the menu starts the picker.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix {

class csLevelSphere;

class pick_level_curve_path : public platform::Component {
public:
    float path_length = 0.f;
    int ball_count = 0;
    std::vector<platform::Handle<csLevelSphere>> Sphere_List;

    // The position of point `index` (the object's own position when there is no such point).
    platform::Vec3 PlaceObject(platform::GameObject* obj, int index) const;
    // Numbers the spheres 0, 1, 2 … in list order.
    void Number();

protected:
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace quellix
