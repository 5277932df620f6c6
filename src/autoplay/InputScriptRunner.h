#pragma once
// Plays an InputScript through the scripted pointer: each frame, before the input is
// read, the commands that are due (by time since the level scene was loaded) are applied,
// and an aim keeps following its sphere. A new load of the level scene plays the script
// again from its start. A desktop script aims with the mouse (through the main camera)
// and plays keys, gamepad buttons and swipes through the same scripted input.
#include <cstddef>
#include <vector>

#include "autoplay/InputScript.h"
#include "platform/core/Input.h"
#include "platform/core/ScriptedInput.h"

namespace quellix::platform {
class Engine;
}

namespace quellix {

class InputScriptRunner : public platform::InputSource {
public:
    InputScriptRunner(platform::Engine& engine, InputScript script);
    void poll(platform::Input& input, double time) override;
    platform::ScriptedInput& pointer() { return pointer_; }

private:
    void apply(const InputCommand& c);
    void updateAim();
    void releaseHolds(double t);
    void stepSwipe();
    bool aimAt(const platform::Vec3& target);

    struct Hold {
        bool pad = false;
        int code = 0;
        double until = 0.0;
    };

    platform::Engine& engine_;
    InputScript script_;
    platform::ScriptedInput pointer_;
    std::size_t next_ = 0;
    int sceneLoads_ = -1;
    bool aiming_ = false;
    InputCommand aim_;
    double touchpadUntil_ = -1.0;
    std::vector<Hold> holds_;
    int swipeFrame_ = -1;  // frames into a swipe, -1 when none
    platform::Vec2 swipeFrom_{0.f}, swipeBy_{0.f};
};

}  // namespace quellix
