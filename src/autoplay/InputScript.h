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
//   # ...                    a comment (also after a command)
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace quellix {

struct InputCommand {
    enum class Kind { AimSphere, AimPoint, Trigger, Touchpad, TouchpadHold, Back };
    double at = 0.0;
    Kind kind = Kind::Trigger;
    int track = 0, sphere = 0;
    platform::Vec3 point{0.f};
    float seconds = 0.f;
    int line = 0;
};

class InputScript {
public:
    // Parses the whole text; on the first malformed line returns false with
    // "line N: <what is wrong>" in error and no commands.
    bool parse(std::string_view text, std::string& error);
    const std::vector<InputCommand>& commands() const { return commands_; }

private:
    std::vector<InputCommand> commands_;
};

}  // namespace quellix
