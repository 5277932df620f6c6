#pragma once
// The portal gate: the usual goal of a track level. It wants a number of spheres, of any
// color ("all" mode) or of given colors, and every sphere that explodes on the track
// while the gate still wants it counts one down (the level controller calls the hits).
// When its goals are met it asks the level to remove it; in all mode it takes the
// rocket and the rings with it, so finishing the gate wins the level.
//
// The gate object is part of the level scene; the level activates it, sets the counts
// and calls Process() once before play starts.
//
// Timing: Status() runs once per physics step and does nothing before play has started.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csPortalGate : public platform::Component {
public:
    int Target_All = 0;
    int Target_Red = 0, Target_Yellow = 0, Target_Blue = 0, Target_Violet = 0, Target_Orange = 0, Target_Green = 0;
    bool HaveTarget_All = false;
    bool HaveTarget_Red = false, HaveTarget_Yellow = false, HaveTarget_Blue = false, HaveTarget_Violet = false,
         HaveTarget_Orange = false, HaveTarget_Green = false;
    int cond_count = 0;
    int cond_done = 0;
    bool condition = false;
    bool done = false;
    // Counter displays (a text with the clip "target_change" on each).
    Handle<GameObject> txtAll, txtRed, txtYellow, txtBlue, txtViolet, txtOrange, txtGreen;
    Handle<GameObject> dock_a;  // the rocket's dock, shown when the level has a rocket

    void Process();
    void AllHit();
    void RedHit();
    void YellowHit();
    void BlueHit();
    void VioletHit();
    void OrangeHit();
    void GreenHit();
    bool Status();
    void ClosePortal();

protected:
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    struct Goal {
        int csPortalGate::*count;
        bool csPortalGate::*have;
        Handle<GameObject> csPortalGate::*text;
    };
    // Red, yellow, blue, violet, orange, green: the order of the color ids 1 to 6.
    static const Goal kGoals[6];

    void hit(int& counter, const Handle<GameObject>& text);
};

}  // namespace quellix
