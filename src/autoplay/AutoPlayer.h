#pragma once
// The built-in player. It plays through the same pointer a person uses: it aims the
// controller at a sphere, cycles the gun color with the touchpad and pulls the trigger,
// choosing the shot that destroys most (counting the chain reactions a closing hole would
// set off), else a mix that makes neighbours alike. It takes extra moves when offered and
// it can pay, presses the buttons of the result windows and, in the tutorial, follows
// the guided order.
//
// The other level types: in a shooting level it shoots the flying sphere nearest to it
// with that sphere's color; in a mine level it waits until the ship has reached the mine
// and the chain is at rest, then plays the shot that leaves the fewest shots to clear the
// mine (counting the chain reactions); in the meteor belt it clicks the jewels the
// asteroids drop and, between them, the nearest big asteroid.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/ScriptedInput.h"

namespace quellix::platform {
class Engine;
class GameObject;
}  // namespace quellix::platform

namespace quellix {

class csClick;
class csSphere;
class curve_path;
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
        platform::Handle<platform::GameObject> object;  // a target that is no sphere (a jewel)
        platform::Color color;
        int score = 0;
        int gain = 0;  // goal units the shot would meet (gate counts, rocket count, ring lights)
    };
    void think(LevelManager& lm);
    // In the menu: play the tutorial when it is due, claim a full star chest, otherwise
    // open the highest unlocked cluster and start its first level not yet completed.
    void thinkMenu();
    // Aims at the named button and pulls the trigger once the ray reaches it. While
    // something stands in front of it nothing is fired (a sphere would take the shot);
    // with backIfBlocked, a button blocked for a second is answered with the back button.
    bool pressButton(const std::string& name, bool backIfBlocked = false);
    // A hole is closing on some track: a chain reaction is under way, and a shot now
    // would end its count before it can load a charge.
    bool reactionRunning() const;
    Plan choose() const;
    Plan chooseFlying() const;
    Plan chooseMine() const;
    Plan chooseBelt() const;
    void thinkBelt(double now);
    // The chain of the mine the ship is at, once it can be shot at; null while the ship
    // travels or the chain still moves.
    curve_path* readyMine() const;
    bool hasTarget() const;
    // The planned target can still be hit: it is in play and the pointer's way to it is clear.
    bool stillTarget() const;
    bool fireWhenAimed(const platform::Vec3& at);
    platform::Vec3 targetPosition() const;
    // Where to point so that this frame's ray meets the target (a chain sphere moves on
    // before the ray is cast).
    platform::Vec3 aimPoint() const;
    platform::Color gunColor() const;
    bool visible(const csSphere& s) const;
    bool visible(const platform::GameObject& o) const;
    // With no shot that meets a goal: whether to hold the chain-pull instead of spending
    // a move, because the goals wait for spheres still on their way and nothing is near
    // the end of the track, or because what is left cannot be shot and the shield can
    // take it running out.
    bool shouldPull() const;

    platform::Engine& engine_;
    platform::ScriptedInput pointer_;
    Plan plan_;
    platform::Handle<platform::GameObject> aimedButton_;
    int aimFrames_ = 0;
    int blockedFrames_ = 0;
    double reactionSince_ = -1.0;
    double nextThink_ = 0.0;
    int shots_ = 0;
    bool pulling_ = false;
    int sceneLoads_ = -1;
    mutable platform::Handle<csClick> click_;
    enum class MenuStep { Choose, ChestOpen, ChestClaim, ChestWait, PickLevel, PlayLevel, Departing };
    MenuStep menuStep_ = MenuStep::Choose;
    double menuWait_ = 0.0;
};

}  // namespace quellix
