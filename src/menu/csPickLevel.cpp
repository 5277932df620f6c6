/*
 * Puts one level sphere on record for each child point of its own object, hands them to the curve
 * path on that object, and has the path number them.
 */
#include "menu/csPickLevel.h"

#include "menu/csLevelSphere.h"
#include "menu/pick_level_curve_path.h"
#include "platform/core/Engine.h"

namespace quellix {

void csPickLevel::Populate() {
    if (DaysOfWeek) DaysOfWeek->setActive(true);
    auto* path = gameObject().getComponent<pick_level_curve_path>();
    if (!path) {
        engine().log().write("csPickLevel: no pick_level_curve_path on its object; nothing to populate");
        return;
    }
    // The points are counted first: the spheres made below are not children of the path.
    const std::size_t points = gameObject().childCount();
    for (std::size_t i = 0; i < points; ++i) {
        platform::GameObject* o = engine().instantiate("LevelSphere", platform::Vec3(0.f, 0.f, -100.f));
        csLevelSphere* s = o ? o->getComponent<csLevelSphere>() : nullptr;
        // A point whose sphere could not be made is skipped, and the spheres after it move down
        // one place in the list.
        if (!s) continue;
        s->path = path;
        path->Sphere_List.push_back(s);
    }
    path->Number();
}

}  // namespace quellix
