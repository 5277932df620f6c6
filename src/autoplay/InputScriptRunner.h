#pragma once
// Plays an InputScript through the scripted pointer: each frame, before the input is
// read, the commands that are due (by time since the level scene was loaded) are applied,
// and an aim keeps following its sphere. A new load of the level scene plays the script
// again from its start.
#include <cstddef>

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

    platform::Engine& engine_;
    InputScript script_;
    platform::ScriptedInput pointer_;
    std::size_t next_ = 0;
    int sceneLoads_ = -1;
    bool aiming_ = false;
    InputCommand aim_;
    double touchpadUntil_ = -1.0;
};

}  // namespace quellix
