#pragma once
// Everything that makes one level different from another, filled from a one-object JSON
// text. In the level scene the level controller's object carries the running level's
// record; in the menu every level entry of the map carries one.
#include <string>
#include <string_view>

#include "model/LevelType.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace quellix {


class Level : public platform::Component {
public:
    Level() { disableCallbacks(); }

    bool Passed = false;
    int Level_Number = 0;
    int Level_type = 1;  // a LevelType number; type() reads it
    int Color_Range = 3;
    int Path_ID = 1;
    std::string MineLevel = "1@1,1,1";
    int Amo = 45;
    int ExtraAmo = 0;
    float Track_speed = 0.25f;
    float ShtLvl_interval = 2.5f;
    bool use_Gate = false;
    int Gate_All = 0, Gate_Red = 0, Gate_Yellow = 0, Gate_Blue = 0, Gate_Violet = 0, Gate_Orange = 0, Gate_Green = 0;
    bool use_Rocket = false;
    float Rocket_Time = 0.f;
    int Rocket_Color = 3;
    int Rocket_Amount = 9;
    int RingA_Place = 0, RingA_clr = 0, RingA_cage = 0;
    int RingB_Place = 0, RingB_clr = 0, RingB_cage = 0;
    int RingC_Place = 0, RingC_clr = 0, RingC_cage = 0;
    int RingD_Place = 0, RingD_clr = 0, RingD_cage = 0;
    int RingE_Place = 0, RingE_clr = 0, RingE_cage = 0;
    // Derived by process() after every read; values given in a text have no effect.
    int requested_balls = 0;
    int one_star_score = 0;
    int two_star_score = 0;
    int three_star_score = 0;
    bool useCage = false;
    bool useToggleCage = false;
    bool useMeteor = false;
    bool useJelly = false;
    std::string planet;

    // The kind "Level_type" names; None for a number no kind has.
    LevelType type() const;

    // Derives the goal size and the star thresholds.
    void process();

    // Overwrites the fields the text names and derives the rest. A text that is empty,
    // not one JSON object, or has a value of the wrong type is refused with a log line
    // and leaves the record as it was.
    bool read(std::string_view json, platform::Log& log);
    // Every field, in declared order.
    std::string write() const;

    // Copies the persistent fields of another record (the component itself is not copied).
    void copyFrom(const Level& other);
};

}  // namespace quellix
