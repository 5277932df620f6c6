#pragma once
// Where the pointing controller of the running scene is, and how to turn it at a world
// position: shared by everything that aims on the player's behalf.
#include <string>

#include "platform/core/Math.h"

namespace quellix::platform {
class Engine;
class GameObject;
class ScriptedInput;
}  // namespace quellix::platform

namespace quellix {

class csSphere;

class PointerRig {
public:
    // The controller object of the scene, or null.
    static platform::GameObject* controller(platform::Engine& e);
    // Turns the scripted controller so that its ray passes through target; false when the
    // scene has no controller.
    static bool aim(platform::Engine& e, platform::ScriptedInput& input, const platform::Vec3& target);
    // Sphere `index` (list order) of track `track` of the running level, or null.
    static csSphere* sphereAt(int track, int index);
};

}  // namespace quellix
