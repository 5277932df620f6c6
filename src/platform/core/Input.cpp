#include "platform/core/Input.h"

namespace quellix::platform {

namespace {
int virtualIndex(const std::string& name) {
    static const char* kNames[] = {"Fire1", "Fire2", "ColorNext", "ColorPrev", "Submit", "Cancel", "Pull", "Pause"};
    for (int i = 0; i < 8; ++i)
        if (name == kNames[i]) return i;
    return -1;
}
}  // namespace

bool DesktopState::virtualHeld(const std::string& name) const {
    const int i = virtualIndex(name);
    return i >= 0 && virtualButtonsHeld[static_cast<std::size_t>(i)];
}

bool DesktopState::virtualPressed(const std::string& name) const {
    const int i = virtualIndex(name);
    return i >= 0 && virtualButtonsPressed[static_cast<std::size_t>(i)];
}

void Input::beginFrame() {
    vr.triggerPressed = vr.touchpadPressed = vr.backPressed = false;
    desktop.buttonPressed = {};
    desktop.buttonReleased = {};
    desktop.virtualButtonsPressed = {};
    desktop.keysPressed.reset();
    desktop.scroll = 0.f;
    desktop.backPressed = desktop.fullscreenToggled = false;
    focusLost = false;
}

}  // namespace quellix::platform
