#pragma once
// The settings screen's window (controls/csSettingsScreen), the same in both scenes: a
// glass window in front of the view with the page's title and arrows, five rows of a
// name, two arrows and the value, a line of notes and a Back button.
#include "platform/core/Math.h"

namespace quellix::platform {
class Engine;
class GameObject;
}  // namespace quellix::platform

namespace quellix {

class SettingsContent {
public:
    // Builds the window under the view's camera object, `distance` ahead of it, and the
    // object that carries the screen; returns that object.
    static platform::GameObject* build(platform::Engine& e, platform::GameObject* camObj, float distance);
};

}  // namespace quellix
