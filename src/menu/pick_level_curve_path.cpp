/*
 * Measures the straight-line length through its child points, keeps the sphere indexes in list
 * order, and tells where a given point stands.
 */
#include "menu/pick_level_curve_path.h"

#include "menu/csLevelSphere.h"
#include "platform/core/Engine.h"

namespace quellix {

void pick_level_curve_path::Start() {
    path_length = 0.f;
    const auto& points = gameObject().children();
    for (std::size_t i = 1; i < points.size(); ++i)
        path_length += glm::length(points[i]->transform().position() - points[i - 1]->transform().position());
}

void pick_level_curve_path::FixedUpdate() { Number(); }

void pick_level_curve_path::Number() {
    int n = 0;
    // An empty handle uses up no index, so the numbers stay consecutive, but ball_count is the
    // full list size.
    for (auto& s : Sphere_List)
        if (s) s->index = n++;
    ball_count = static_cast<int>(Sphere_List.size());
}

platform::Vec3 pick_level_curve_path::PlaceObject(platform::GameObject*, int index) const {
    // A negative index is treated as the first point.
    const platform::GameObject* p = gameObject().child(static_cast<std::size_t>(index < 0 ? 0 : index));
    return p ? p->transform().position() : transform().position();
}

}  // namespace quellix
