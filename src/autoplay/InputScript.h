#pragma once
// A scripted session at the pointer: one command a line, times in game seconds since the
// level scene was loaded.
//
//   at T aim sphere K I      point at sphere I (list order) of the level's K-th track,
//                            re-aimed every frame until the next aim
//   at T aim point X Y Z     point at a world position
//   at T trigger             press the trigger once
//   at T touchpad            press the touchpad once
//   at T touchpad hold D     hold the touchpad for D seconds
//   at T back                press the back button
//
// Desktop play (a script with any of these plays the level with the desktop gun, the
// pointer being the mouse; aim then moves the mouse onto its target, trigger clicks,
// touchpad switches and touchpad hold holds the pull key):
//   at T mouse X Y           move the mouse to window pixel X Y (of 1280 x 720)
//   at T click               click the left button (the gun fires on its release)
//   at T shoot | switch | mix   the gun's named inputs (F, E, Space)
//   at T key NAME [hold D]   press a key, or hold it for D seconds: a letter or digit,
//                            space, tab, enter, escape, backspace, shift, ctrl, alt, up,
//                            down, left, right, f1 ... f12
//   at T pad BUTTON [hold D] a gamepad button: a, b, x, y, lb, rb, rt, start, back
//   at T swipe DIR           drag the left button up, down, left or right from the mouse
//   # ...                    a comment (also after a command)
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace quellix {

struct InputCommand {
    enum class Kind { AimSphere, AimPoint, Trigger, Touchpad, TouchpadHold, Back, Mouse, Click, Key, Pad, Swipe };
    double at = 0.0;
    Kind kind = Kind::Trigger;
    int track = 0, sphere = 0;
    platform::Vec3 point{0.f};
    float seconds = 0.f;  // a hold's length; 0 for a press
    int code = 0;         // Key: the key code; Pad: the PadButton; Swipe: 0 up, 1 down, 2 left, 3 right
    int line = 0;
};

class InputScript {
public:
    // Parses the whole text; on the first malformed line returns false with
    // "line N: <what is wrong>" in error and no commands.
    bool parse(std::string_view text, std::string& error);
    const std::vector<InputCommand>& commands() const { return commands_; }
    // Whether the script plays with mouse, keys or gamepad (the desktop gun).
    bool desktop() const { return desktop_; }
    // The key code of a key name, -1 for an unknown name.
    static int keyNamed(std::string_view name);

private:
    std::vector<InputCommand> commands_;
    bool desktop_ = false;
};

}  // namespace quellix
