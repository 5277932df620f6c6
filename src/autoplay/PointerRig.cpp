/*
 * Finds the controller and the level's spheres anew on each call and keeps nothing between calls,
 * so a result is best used at once and not stored across frames.
 */
#include "autoplay/PointerRig.h"

#include "level/LevelManager.h"
#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptedInput.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

platform::GameObject* PointerRig::controller(platform::Engine& e) { return e.findByName("Controller"); }

bool PointerRig::aim(platform::Engine& e, platform::ScriptedInput& input, const platform::Vec3& target) {
    platform::GameObject* c = controller(e);
    if (!c) return false;
    // A controller at the root of the scene has no parent, so the identity rotation takes its
    // place.
    const platform::Quat parent = c->parent() ? c->parent()->transform().rotation() : platform::kIdentity;
    input.aimAt(c->transform().position(), target, parent);
    return true;
}

// A negative or too large number and an empty track slot all give null.
csSphere* PointerRig::sphereAt(int track, int index) {
    const auto& tracks = LevelManager::track_list;
    if (track < 0 || track >= static_cast<int>(tracks.size())) return nullptr;
    curve_path* t = tracks[static_cast<std::size_t>(track)].get();
    if (!t || index < 0 || index >= static_cast<int>(t->Sphere_List.size())) return nullptr;
    return t->Sphere_List[static_cast<std::size_t>(index)];
}

}  // namespace quellix
