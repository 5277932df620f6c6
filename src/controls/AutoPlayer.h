#pragma once
// The built-in player. It plays through the same pointer a person uses: it aims the
// controller at a sphere, cycles the gun color with the touchpad and pulls the trigger,
// choosing the shot that destroys most (counting the chain reactions a closing hole would
// set off), else a mix that makes neighbours alike. It takes extra moves when offered and
// it can pay, presses the buttons of the result windows and, in the tutorial, follows
// the guided order.
#include <string>

#include "platform/Color.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/ScriptedInput.h"

namespace quellix::platform {
class Engine;
class GameObject;
}  // namespace quellix::platform

namespace quellix {

class csSphere;
class LevelManager;

class AutoPlayer : public platform::InputSource {
public:
    explicit AutoPlayer(platform::Engine& engine) : engine_(engine) {}
    void poll(platform::Input& input, double time) override;

    // Seconds between two decisions, so that shots look like a person's.
    float thinkInterval = 0.35f;
    int shotsFired() const { return shots_; }

private:
    struct Plan {
        platform::Handle<csSphere> sphere;
        platform::Color color;
        int score = 0;
    };
    void think(LevelManager& lm);
    // In the menu: play the tutorial when it is due, claim a full star chest, otherwise
    // open the highest unlocked cluster and start its first level not yet completed.
    void thinkMenu();
    bool pressButton(const std::string& name);
    Plan choose() const;
    platform::Color gunColor() const;
    bool visible(const csSphere& s) const;

    platform::Engine& engine_;
    platform::ScriptedInput pointer_;
    Plan plan_;
    platform::Handle<platform::GameObject> aimedButton_;
    int aimFrames_ = 0;
    double nextThink_ = 0.0;
    int shots_ = 0;
    int sceneLoads_ = -1;
    enum class MenuStep { Choose, ChestOpen, ChestClaim, ChestWait, PickLevel, PlayLevel, Departing };
    MenuStep menuStep_ = MenuStep::Choose;
    double menuWait_ = 0.0;
};

}  // namespace quellix
