/*
 * Polls the desktop input and raises the color-change and hold-button events, gated by csClick's
 * static flags.
 */
#include "input/csDesktopControls.h"

#include "input/csClick.h"
#include "model/events.h"
#include "platform/core/Engine.h"

namespace quellix {

void csDesktopControls::Update() {
    if (!csClick::canClick || !csClick::canShoot || csClick::isPaused) return;
    const auto& d = engine().input().desktop;
    const bool turn = d.buttonPressed[static_cast<std::size_t>(platform::MouseButton::Right)] || d.scroll != 0.f ||
                      d.virtualPressed("Fire2") || d.virtualPressed("ColorNext") || d.virtualPressed("ColorPrev");
    // Several of these inputs in one frame still make a single color change, while the pull below
    // repeats every frame it is held.
    if (turn)
        if (!events::dColorChange.empty()) events::dColorChange.raise();
    if (d.virtualHeld("Pull") && !events::dHoldButton.empty()) events::dHoldButton.raise();
}

}  // namespace quellix
