#pragma once
// A timed goal of a track level: the player must destroy enough spheres of the rocket's
// color before its countdown ends. Then the rocket asks the level to remove it and
// explodes harmlessly; otherwise it takes off, steers at the player's ship and, on
// reaching it, deals 1000 damage, which loses the level.
//
// The rocket object is part of the level scene; the level activates it and sets the
// count, the countdown length and the target before play starts. The level's goal
// bookkeeping lowers the counts as spheres explode.
//
// Timing: the countdown and the flight run once per physics step, only after play has
// started; the countdown stands still while the spheres are paused.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csRocket : public platform::Component {
public:
    int Target_Red = 0, Target_Yellow = 0, Target_Blue = 0, Target_Violet = 0, Target_Orange = 0, Target_Green = 0;
    bool HaveTarget_Red = false, HaveTarget_Yellow = false, HaveTarget_Blue = false, HaveTarget_Violet = false,
         HaveTarget_Orange = false, HaveTarget_Green = false;
    int cond_count = 0;
    int cond_done = 0;
    bool condition = false;
    bool done = false;
    float rocket_takeoff_time = 30.f;
    float timer = 0.f;
    Handle<GameObject> target;     // the player's ship
    Handle<GameObject> rocketGeo;  // the body that flies
    std::array<std::string, 6> rocketTextures;  // body textures, red … green
    Handle<GameObject> txtTimer, txtTargetCount;
    bool PauseCD = false;
    float dist = 0.f;

    static constexpr float kThrust = 50.f;
    static constexpr float kHitDistance = 5.f;
    static constexpr int kDamage = 1000;

    // The count of a color id (1 red … 6 green); null for any other id.
    int* countOf(int colorId);

    void DestroyMe();
    void actPause();
    void actResume();

protected:
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    struct Goal {
        int csRocket::*count;
        bool csRocket::*have;
    };
    static const Goal kGoals[6];

    void fly(float dt);

    bool rocket_feed = false;  // flight prepared
    bool anm_in = false;       // take-off effect made
};

}  // namespace quellix
