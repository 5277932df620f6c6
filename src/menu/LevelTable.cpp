/*
 * Keeps the built-in level texts in a constant array, copies them into a list from which they are
 * handed out by number, and tests them against the level rules. LEVELS fills the list and then
 * checks it, in that order, because the check reads the list and not the array. Each text is read
 * into a fresh Level, and checkEntry writes every broken rule to the log with the entry's number.
 * checkText sends a single given text through the same checkEntry, after turning away one that
 * cannot be read or played. The limits come partly from LevelRules and partly from numbers written
 * into checkEntry.
 */
#include "menu/LevelTable.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "model/Level.h"
#include "model/MineLayout.h"
#include "model/LevelRules.h"
#include "platform/core/Log.h"

namespace quellix {

namespace {

// One short name for the text that the bonus places of the table share, so changing kBonusText
// changes all of them at once. The place of an entry in the array is its level number, so a text
// put in or taken out in the middle renumbers everything after it. The array's size is fixed by
// kEntries: too many texts do not compile, while too few leave empty views at the end.
constexpr std::string_view kBonus = LevelTable::kBonusText;

// The table as the designers wrote it. Every entry names its keys in the order it was
// written; texts that repeat (the bonus entries, mine levels replayed with the same
// layout, colors and planet) are meant to.
constexpr std::array<std::string_view, LevelTable::kEntries> kLevels = {
    // 0, the tutorial: a mine level whose paths carry their colors, seven moves.
    R"({"Level_type":3,"Color_Range":3,"Amo":7,"planet":"mars","MineLevel":"3@3,1,2,1,3#6@2,1,1,4,2#9@1,5,4,2,1,1,5,6,4,5,3"})",
    // 1-5: three colors, one goal each, few hazards.
    R"({"Level_type":1,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"useJelly":true,"planet":"neptun"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"mars","MineLevel":"3@0,10#2@0,7#4@0,15"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":7,"use_Gate":true,"Gate_All":45,"planet":"sun"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":2.0,"planet":"mars"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"planet":"jupiter"})",
    kBonus,  // 6
    // 7-15: three colors (four on the tracks at 10 and 15); rings arrive.
    R"({"Level_type":1,"Color_Range":3,"Path_ID":5,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"planet":"mars"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"planet":"jupiter"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"neptun","MineLevel":"5@0,13#4@0,10#8@0,15"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":3,"use_Gate":true,"Gate_All":45,"planet":"neptun"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":3,"RingA_Place":11,"RingA_clr":2,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"useJelly":true,"planet":"venus"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"venus","MineLevel":"3@0,19#7@0,12#5@0,25"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":2,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useCage":true,"planet":"moon"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":1.5,"planet":"moon"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":7,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"planet":"uranus"})",
    kBonus,  // 16
    // 17-35: three colors; rocket and rings together, a hazard on most tracks.
    R"({"Level_type":1,"Color_Range":3,"Path_ID":6,"use_Gate":true,"Gate_All":45,"useCage":true,"planet":"mercury"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":5,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"planet":"sun"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":1.5,"planet":"saturn"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"useJelly":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"mars"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"moon","MineLevel":"4@0,10#4@0,9#6@0,15"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"use_Gate":true,"Gate_All":45,"useToggleCage":true,"planet":"saturn"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":3,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"planet":"jupiter"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"uranus","MineLevel":"2@0,13#3@0,18#7@0,15"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":2,"useCage":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"neptun"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":1.75,"planet":"uranus"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":7,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useJelly":true,"planet":"venus"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":6,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"planet":"moon"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"mercury","MineLevel":"1@0,8#2@0,25#8@0,12"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":5,"useToggleCage":true,"use_Gate":true,"Gate_All":45,"planet":"uranus"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":5,"RingA_Place":11,"RingA_clr":2,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"useJelly":true,"planet":"mercury"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"sun","MineLevel":"3@0,10#1@0,7#9@0,15"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useCage":true,"planet":"sun"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":1.25,"planet":"jupiter"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":3,"useToggleCage":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"mars"})",
    kBonus,  // 36
    // 37-56: four-color tracks, three-color mines; hazards in pairs.
    R"({"Level_type":1,"Color_Range":4,"Path_ID":2,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useJelly":true,"planet":"saturn"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":7,"use_Gate":true,"Gate_All":45,"useCage":true,"useJelly":true,"planet":"jupiter"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"mars","MineLevel":"2@0,10#5@0,25#9@0,5"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":6,"useCage":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"neptun"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":6,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"planet":"venus"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":1.5,"planet":"mercury"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":5,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"useToggleCage":true,"planet":"moon"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"saturn","MineLevel":"8@0,10#6@0,15#3@0,15"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":4,"useCage":true,"useJelly":true,"use_Gate":true,"Gate_All":45,"planet":"uranus"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":1.5,"planet":"neptun"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":3,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useToggleCage":true,"useJelly":true,"planet":"mercury"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":2,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"useJelly":true,"planet":"sun"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"jupiter","MineLevel":"7@0,19#7@0,8#2@0,21"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":7,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"planet":"mars"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"neptun","MineLevel":"5@0,12#9@0,14#5@0,10"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":7,"use_Gate":true,"Gate_All":45,"useCage":true,"planet":"saturn"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":1.5,"planet":"sun"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":6,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"useToggleCage":true,"useJelly":true,"planet":"jupiter"})",
    R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"venus","MineLevel":"6@0,8#8@0,17#1@0,21"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":5,"useCage":true,"useToggleCage":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"neptun"})",
    kBonus,  // 57
    // 58-78: three-color tracks, four-color mines; from 60 on the mine layouts recur.
    R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useCage":true,"useJelly":true,"planet":"venus"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":3,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"useToggleCage":true,"planet":"moon"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"neptun","MineLevel":"3@0,10#2@0,7#4@0,15"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":2,"useJelly":true,"use_Gate":true,"Gate_All":45,"planet":"uranus"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":2,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"useToggleCage":true,"useJelly":true,"planet":"mercury"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"venus","MineLevel":"5@0,13#4@0,10#8@0,15"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":7,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useCage":true,"planet":"sun"})",
    R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":1.4,"planet":"venus"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":6,"useCage":true,"useToggleCage":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"mars"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":5,"use_Gate":true,"Gate_All":45,"planet":"saturn"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"moon","MineLevel":"3@0,19#7@0,12#5@0,25"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"useJelly":true,"planet":"jupiter"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":3,"useCage":true,"useJelly":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"planet":"neptun"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.5,"Amo":45,"planet":"mars"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":3,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"useToggleCage":true,"planet":"venus"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":2,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useToggleCage":true,"useJelly":true,"planet":"moon"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.3,"Amo":45,"planet":"moon"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":7,"useCage":true,"use_Gate":true,"Gate_All":45,"planet":"uranus"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"uranus","MineLevel":"4@0,10#4@0,9#6@0,15"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":6,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"useCage":true,"useJelly":true,"planet":"mercury"})",
    R"({"Level_type":1,"Color_Range":3,"Path_ID":5,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useJelly":true,"planet":"sun"})",
    kBonus,  // 79
    // 80-102: four colors throughout; the last new mine layout at 82.
    R"({"Level_type":1,"Color_Range":4,"Path_ID":4,"useCage":true,"useToggleCage":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"planet":"mars"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":4,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useJelly":true,"planet":"saturn"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"uranus","MineLevel":"9@0,7#5@0,19#4@0,25"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":3,"use_Gate":true,"Gate_All":45,"useToggleCage":true,"useJelly":true,"planet":"jupiter"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.5,"Amo":45,"planet":"saturn"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":2,"useCage":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"neptun"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"neptun","MineLevel":"3@0,10#2@0,7#4@0,15"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":7,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"useCage":true,"useJelly":true,"planet":"venus"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.2,"Amo":45,"planet":"uranus"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":6,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"planet":"moon"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"venus","MineLevel":"5@0,13#4@0,10#8@0,15"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":5,"useToggleCage":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"planet":"uranus"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":5,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"mercury"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.5,"Amo":45,"planet":"jupiter"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"useJelly":true,"planet":"sun"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"moon","MineLevel":"3@0,19#7@0,12#5@0,25"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":3,"useToggleCage":true,"useJelly":true,"use_Gate":true,"Gate_All":45,"planet":"mars"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.1,"Amo":45,"planet":"mercury"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":2,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useCage":true,"planet":"saturn"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":7,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useCage":true,"useJelly":true,"planet":"jupiter"})",
    R"({"Level_type":3,"Color_Range":4,"Amo":15,"planet":"uranus","MineLevel":"4@0,10#4@0,9#6@0,15"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":6,"useCage":true,"useToggleCage":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"planet":"neptun"})",
    R"({"Level_type":1,"Color_Range":4,"Path_ID":6,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"useToggleCage":true,"planet":"venus"})",
    kBonus,  // 103
    // 104-122: five colors; all three hazards at once.
    R"({"Level_type":1,"Color_Range":5,"Path_ID":5,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"useCage":true,"useJelly":true,"planet":"moon"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":4,"useToggleCage":true,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"planet":"uranus"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"moon","MineLevel":"2@0,13#3@0,18#7@0,15"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":3,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useCage":true,"planet":"mercury"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":2,"use_Gate":true,"Gate_All":45,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"sun"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.5,"Amo":45,"planet":"neptun"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":7,"useJelly":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"planet":"mars"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"uranus","MineLevel":"1@0,8#2@0,25#8@0,12"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":7,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"useCage":true,"useToggleCage":true,"planet":"saturn"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.0,"Amo":45,"planet":"sun"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":6,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useToggleCage":true,"useJelly":true,"planet":"jupiter"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"mercury","MineLevel":"3@0,10#1@0,7#9@0,15"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":5,"useToggleCage":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"planet":"neptun"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"useCage":true,"useJelly":true,"planet":"venus"})",
    R"({"Level_type":2,"Color_Range":3,"ShtLvl_interval":1.5,"Amo":45,"planet":"venus"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":3,"use_Gate":true,"Gate_All":45,"useCage":true,"planet":"moon"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"sun","MineLevel":"2@0,10#5@0,25#9@0,5"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":2,"useCage":true,"useToggleCage":true,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"planet":"uranus"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":2,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useJelly":true,"planet":"mercury"})",
    kBonus,  // 123
    // 124-145: five colors.
    R"({"Level_type":1,"Color_Range":5,"Path_ID":7,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useToggleCage":true,"useJelly":true,"planet":"sun"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":6,"useCage":true,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"mars"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"mars","MineLevel":"8@0,10#6@0,15#3@0,15"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":5,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useCage":true,"useToggleCage":true,"planet":"saturn"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":4,"use_Gate":true,"Gate_All":45,"useJelly":true,"planet":"jupiter"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"moon","MineLevel":"2@0,13#3@0,18#7@0,15"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":3,"useCage":true,"useToggleCage":true,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"planet":"neptun"})",
    R"({"Level_type":2,"planet":"mars","Color_Range":3,"Amo":45,"ShtLvl_interval":1.0})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":3,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useCage":true,"planet":"venus"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":2,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"useToggleCage":true,"useJelly":true,"planet":"moon"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"uranus","MineLevel":"1@0,8#2@0,25#8@0,12"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":7,"useToggleCage":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"uranus"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":6,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"useCage":true,"useJelly":true,"planet":"mercury"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"mercury","MineLevel":"3@0,10#1@0,7#9@0,15"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":5,"RingA_Place":11,"RingA_clr":3,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"sun"})",
    R"({"Level_type":2,"planet":"moon","Color_Range":3,"Amo":45,"ShtLvl_interval":1.0})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":4,"useJelly":true,"use_Gate":true,"Gate_All":45,"planet":"mars"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":4,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useCage":true,"useToggleCage":true,"planet":"saturn"})",
    R"({"Level_type":3,"Color_Range":5,"Amo":15,"planet":"sun","MineLevel":"2@0,10#5@0,25#9@0,5"})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":3,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useCage":true,"planet":"jupiter"})",
    R"({"Level_type":2,"planet":"saturn","Color_Range":3,"Amo":45,"ShtLvl_interval":1.5})",
    R"({"Level_type":1,"Color_Range":5,"Path_ID":2,"useToggleCage":true,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"planet":"neptun"})",
    kBonus,  // 146
    // 147-165: six colors.
    R"({"Level_type":1,"Color_Range":6,"Path_ID":7,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"venus"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":6,"RingA_Place":11,"RingA_clr":3,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"useCage":true,"useJelly":true,"planet":"moon"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"sun","MineLevel":"7@0,19#7@0,8#2@0,21"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":5,"useToggleCage":true,"useJelly":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"uranus"})",
    R"({"Level_type":2,"planet":"uranus","Color_Range":3,"Amo":45,"ShtLvl_interval":1.5})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":5,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"useCage":true,"planet":"mercury"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"mars","MineLevel":"5@0,12#9@0,14#5@0,10"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":4,"use_Gate":true,"Gate_All":45,"useCage":true,"useToggleCage":true,"planet":"sun"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":3,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"planet":"mars"})",
    R"({"Level_type":2,"planet":"jupiter","Color_Range":3,"Amo":45,"ShtLvl_interval":1.0})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":2,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"saturn"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"saturn","MineLevel":"6@0,8#8@0,17#1@0,21"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":7,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useToggleCage":true,"planet":"jupiter"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":6,"useCage":true,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"planet":"neptun"})",
    R"({"Level_type":2,"planet":"mercury","Color_Range":3,"Amo":45,"ShtLvl_interval":1.5})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":6,"use_Gate":true,"Gate_All":45,"useToggleCage":true,"useJelly":true,"planet":"venus"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"jupiter","MineLevel":"9@0,7#5@0,19#4@0,25"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":5,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"moon"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":4,"useCage":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"planet":"uranus"})",
    kBonus,  // 166
    // 167-188: six colors, the hardest set.
    R"({"Level_type":1,"Color_Range":6,"Path_ID":3,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"useCage":true,"useJelly":true,"planet":"mercury"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":2,"RingA_Place":11,"RingA_clr":3,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"sun"})",
    R"({"Level_type":2,"planet":"neptun","Color_Range":3,"Amo":45,"ShtLvl_interval":1.5})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":7,"useToggleCage":true,"useJelly":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"planet":"mars"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"sun","MineLevel":"3@0,10#2@0,7#4@0,15"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":7,"use_Gate":true,"Gate_All":45,"useCage":true,"useToggleCage":true,"planet":"saturn"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":6,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useJelly":true,"planet":"jupiter"})",
    R"({"Level_type":2,"planet":"sun","Color_Range":3,"Amo":45,"ShtLvl_interval":1.0})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":5,"useCage":true,"useToggleCage":true,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":0,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"neptun"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":4,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"useCage":true,"useJelly":true,"planet":"venus"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"sun","MineLevel":"7@0,19#7@0,8#2@0,21"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":3,"RingA_Place":11,"RingA_clr":3,"RingA_cage":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":1,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useToggleCage":true,"planet":"moon"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":2,"useToggleCage":true,"useJelly":true,"RingA_Place":11,"RingA_clr":1,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0,"planet":"uranus"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"mars","MineLevel":"5@0,12#9@0,14#5@0,10"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":2,"use_Gate":true,"Gate_All":45,"useCage":true,"planet":"mercury"})",
    R"({"Level_type":2,"planet":"venus","Color_Range":3,"Amo":45,"ShtLvl_interval":1.0})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":7,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"sun"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"saturn","MineLevel":"6@0,8#8@0,17#1@0,21"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":6,"useCage":true,"useJelly":true,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":3,"Rocket_Amount":15,"planet":"mars"})",
    R"({"Level_type":3,"Color_Range":6,"Amo":15,"planet":"jupiter","MineLevel":"9@0,7#5@0,19#4@0,25"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":5,"RingA_Place":11,"RingA_clr":2,"RingA_cage":1,"RingB_Place":15,"RingB_clr":1,"RingB_cage":1,"useCage":true,"useToggleCage":true,"planet":"saturn"})",
    R"({"Level_type":1,"Color_Range":6,"Path_ID":4,"RingA_Place":11,"RingA_clr":3,"RingA_cage":1,"RingB_Place":15,"RingB_clr":2,"RingB_cage":1,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"useCage":true,"useToggleCage":true,"useJelly":true,"planet":"jupiter"})",
    kBonus,  // 189
};

// Splits like the level scene reads the layouts: every separator counts, so "a##b"
// has three parts, the middle one empty, and an empty text is one empty part.
template <class Fn>
void forEachPart(std::string_view text, char sep, Fn&& fn) {
    // Ends only through the return below, after the part behind the last separator. A text that
    // ends in a separator therefore gives a last empty part: "a#" is passed on as "a" and then as
    // an empty view.
    for (;;) {
        // The search starts again at the front each time, because the part already handled has
        // been cut off the view.
        const std::size_t at = text.find(sep);
        // With no separator left, `at` is npos and substr takes the whole rest, so the last part
        // needs no code of its own. The callback gets a view into the caller's text, not a copy,
        // and must not keep it longer than that text lives.
        fn(text.substr(0, at));
        // Has to come before the cut: npos + 1 wraps round to 0, so nothing would be removed and
        // the last part would be passed on forever.
        if (at == std::string_view::npos) return;
        // Drops the part and its separator. "3@0,10#2@0,7" has its '#' at 6, so 7 characters go
        // and "2@0,7" is left for the next round.
        text.remove_prefix(at + 1);
    }
}

// Counts the parts that forEachPart would pass on for the same text and separator. The two have to
// agree, since checkEntry judges the number of paths with one and walks them with the other.
std::size_t partCount(std::string_view text, char sep) {
    // One more than the separators: "3@0,10#2@0,7#4@0,15" has two '#' and so three parts. An empty
    // text gives 1, not 0, so a result of 1 does not show that there is any content.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), sep)) + 1;
}

}  // namespace

// Prepares the list and tests it in one call. The result is that of check: true means that an
// error was found, so a caller must not read it as success.
bool LevelTable::LEVELS(platform::Log& log) {
    // Must run first, as check looks only at level_list and would otherwise judge an empty list or
    // one filled earlier.
    fill();
    return check(log);
}

// Brings level_list back to the built-in table. Whatever was in the list is replaced, so a second
// call neither doubles the entries nor keeps changes made to them.
void LevelTable::fill() {
    // Each view becomes a string of its own, so later changes to the list do not reach the
    // constant table. The order is kept, which makes the list index the level number.
    level_list.assign(kLevels.begin(), kLevels.end());
}

// Runs checkEntry over the list as it stands and leaves the outcome in have_level_error as well as
// in the return value, true for an error in both. All entries are gone through even after one
// fails, so a single run reports every faulty level. A list that is empty or holds only the
// tutorial passes, because the loop then has nothing to do.
bool LevelTable::check(platform::Log& log) {
    // Cleared for each run, since the loop below only ever sets it and an error from an earlier
    // run would otherwise stay.
    have_level_error = false;
    // The tutorial (entry 0) is played, not checked.
    for (std::size_t i = 1; i < level_list.size(); ++i) {
        // A reference is enough, as nothing in the loop changes the list. The text itself is
        // needed again when it is written to the log.
        const std::string& text = level_list[i];
        // Made anew for each entry, so that a key missing from this text keeps its default and
        // does not carry over the value of the entry before.
        Level level;
        // The result of the read is not looked at here, unlike in checkText. What follows goes by
        // the type and the values that the level holds after the call.
        level.read(text, log);
        // Kinds without rules are passed over here although checkEntry would also let them
        // through. Leaving the round early keeps their texts out of the log when an earlier entry
        // has already set the flag.
        if (!LevelRules::isChecked(level.type())) continue;
        // The index goes along only to be written behind each message. It is the same number that
        // GetLevelJson takes, so a reported level can be fetched directly. The flag is set and
        // never cleared here, so a good entry after a bad one does not hide the error.
        if (!checkEntry(level, static_cast<int>(i), log)) have_level_error = true;
        // Tests the flag for the whole run and not the result of this entry: from the first
        // failing entry on, the text of each further checked entry is written too. The messages of
        // checkEntry come before the text they belong to.
        if (have_level_error) log.write(text);
    }
    // One closing line for the whole run, written in both cases, so the log also shows that the
    // check took place. The spelling is part of the text that is written, which matters to anyone
    // who searches a log for it.
    log.write(have_level_error ? "LEVELS HAVE ERROR!!!" : "LEVELS CORECT");
    // True stands for "has errors", the opposite of checkEntry, where true means that the entry
    // passed.
    return have_level_error;
}

// Hands out the text of one level from the filled list, not from the constant table. A number
// outside the list gives an empty string and no error of its own, so the caller has to test for
// that. Until the list has been filled, every number is outside it.
std::string LevelTable::GetLevelJson(int lvl, platform::Log& log) const {
    // Written before the range test, so even a call with a bad number leaves the size of the list
    // in the log.
    log.writeParts("TOTAL LEVELS: ", level_list.size());
    // The sign is tested before the cast, so that the comparison with the unsigned size only sees
    // numbers from 0 up. The size itself is already outside: in a list of 190 entries, 189 still
    // gives a text and 190 gives an empty one.
    if (lvl < 0 || static_cast<std::size_t>(lvl) >= level_list.size()) return {};
    // Returned as a copy, so the caller may change it or keep it after the list has been refilled.
    return level_list[static_cast<std::size_t>(lvl)];
}

// Gives direct sight of the constant table without filling anything. The array lasts as long as
// the program, so the span and the views in it stay valid. Changes made to level_list do not show
// up here.
std::span<const std::string_view> LevelTable::builtin() { return kLevels; }

// Writes the built-in texts in level order, one after another with a line end behind each. It
// reads the constant table, so it needs no fill before it and does not show what level_list holds
// at the moment.
void LevelTable::print(std::ostream& out) {
    for (std::string_view text : kLevels) out << text << '\n';
}

// Judges one text that need not be in the table, with three outcomes. NotLevelText means that it
// could not be read or that the level scene would not play it, Fail that it is playable but breaks
// a rule of checkEntry, and Pass that no rule was broken. It leaves level_list and
// have_level_error alone, so it can be used between runs of check.
LevelTable::TextCheck LevelTable::checkText(std::string_view text, platform::Log& log, int index) {
    // Starts from the defaults, so keys that the text leaves out are judged by their default
    // values.
    Level level;
    // Stops before any rule is applied, since messages about the values of an unread level would
    // mislead. The read is given the log too, and nothing is added to it here.
    if (!level.read(text, log)) return TextCheck::NotLevelText;
    // What the level scene refuses to play is no level text here either.
    if (const std::string why = LevelRules::unplayable(level); !why.empty()) {
        // An empty `why` means playable, so this point is reached only with a reason to report.
        // The index is not written with it, unlike in the messages of checkEntry.
        log.writeParts("Not a level text: ", why);
        // The same outcome as for a text that cannot be read; only the log tells the two cases
        // apart.
        return TextCheck::NotLevelText;
    }
    // Turns the yes or no of checkEntry into the last two outcomes. A playable level of a kind
    // that has no rules also ends as Pass.
    return checkEntry(level, index, log) ? TextCheck::Pass : TextCheck::Fail;
}

// Passes the question on, so that the planet names are kept in LevelRules alone. A new planet is
// added there and not here.
bool LevelTable::validPlanet(std::string_view planet) { return LevelRules::validPlanet(planet); }

// Applies the rules to one level that has already been read and returns true when none is broken.
// It does not stop at the first fault: each rule reports for itself, so one call can write several
// messages. It changes neither the level nor the table, which lets check and checkText share it.
// Amo, ShtLvl_interval, Rocket_Time and the ring cages are not tested here, so a slip in one of
// those passes unnoticed.
bool LevelTable::checkEntry(const Level& l, int index, platform::Log& log) {
    // Needed for checkText, which calls without asking for the kind first; check has already left
    // such levels out.
    if (!LevelRules::isChecked(l.type())) return true;
    // Turned to false only inside `report`, and never back, so a later rule that holds cannot
    // cover an earlier one that does not.
    bool ok = true;
    // Ties the message to the result: a rule that reports also fails the entry, and an entry
    // cannot fail without a line in the log. New rules should go through it for the same reason.
    auto report = [&](std::string_view message) {
        ok = false;
        // The number is put straight behind the message, which is why the messages end in a space:
        // a wrong path in level 12 reads "Path_ID error! 12".
        log.writeParts(message, index);
    };

    // Shooting and mine levels carry no track and keep the default 1, which passes.
    if (!LevelRules::kPathIds.contains(l.Path_ID)) report("Path_ID error! ");
    // Tested for each kind that has rules, not just for tracks. The ring and rocket colors are not
    // compared with this number.
    if (!LevelRules::kColorRange.contains(l.Color_Range)) report("Color_Range error! ");

    // One row for each ring, with its color, its place and its message, so that a single loop can
    // test all five. A further ring needs a row here and also its own term in the goal test below,
    // which does not use this table.
    const struct {
        // The color decides whether the place matters. With color 2, places 10 to 15 pass, both
        // ends included, and 9 or 16 is reported; with color 0 any place is let through. The rings
        // at 11 and 15 in the table are thus within the range, the second one at its upper end.
        int clr, place;
        // Names the ring, so two misplaced rings in one level can be told apart in the log.
        std::string_view message;
    } rings[] = {
        {l.RingA_clr, l.RingA_Place, "RingA_Place error! "}, {l.RingB_clr, l.RingB_Place, "RingB_Place error! "},
        {l.RingC_clr, l.RingC_Place, "RingC_Place error! "}, {l.RingD_clr, l.RingD_Place, "RingD_Place error! "},
        {l.RingE_clr, l.RingE_Place, "RingE_Place error! "},
    };
    // A ring without a color is no ring, wherever its place says it stands.
    for (const auto& r : rings)
        if (r.clr > 0 && (r.place < 10 || r.place > 15)) report(r.message);

    // Only tracks need a goal among the gate, the rocket and the rings. The other kinds in the
    // table carry Amo in place of these, and asking for a goal would fail them all.
    if (l.type() == LevelType::Track) {
        // One goal is enough. The gate and the rocket count only when they are switched on and
        // their number is above 10, so 10 itself is too few while the table's 45 and 15 pass.
        // Level 1 passes by its gate alone and level 7 by RingA_Place 11 alone. For a ring, the
        // place by itself counts here, and its color is not asked.
        const bool goal = (l.use_Gate && l.Gate_All > 10) || (l.use_Rocket && l.Rocket_Amount > 10) ||
                          l.RingA_Place > 0 || l.RingB_Place > 0 || l.RingC_Place > 0 || l.RingD_Place > 0 ||
                          l.RingE_Place > 0;
        // One message for the whole test, as no single value is to blame when all the goals are
        // missing.
        if (!goal) report("Target error! ");
    }

    // MineLevel is looked at only for mines, so whatever a level of another kind holds there has
    // no effect on the result.
    if (l.type() == LevelType::Mine) {
        // The paths stand between '#', each as a model, an '@' and a sequence.
        // "3@0,10#1@0,7#9@0,15" gives 3. An empty MineLevel counts as one path and so falls below
        // the limit.
        const std::size_t paths = partCount(l.MineLevel, '#');
        // From 3 to 7 paths pass, both ends included. A wrong count does not end the test: the
        // paths that are there are still examined one by one, so their own faults show up in the
        // same run.
        if (paths < 3 || paths > 7) report("Path_count error! ");
        // Runs the body once for each path, in the order written. The lambda works by reference,
        // so that `report` reaches the `ok` of this call. An empty MineLevel still gives one empty
        // path, which adds a Paths_data message to the one about the count.
        forEachPart(l.MineLevel, '#', [&](std::string_view path) {
            // Exactly one '@' is asked for: "3@0,10" has two parts and passes, while "3" has one,
            // "3@0@10" has three, and both are reported.
            if (partCount(path, '@') != 2) {
                report("Paths_data error! ");
                // Leaves the lambda and not checkEntry, so only this path is given up and the next
                // one is still examined. It is needed because the cut below relies on an '@' being
                // there: without one, find gives npos, npos + 1 wraps to 0, and the whole path
                // would be taken for the sequence.
                return;
            }
            // What follows the '@': "5@0,13" leaves "0,13". It is a view into MineLevel, which
            // outlives this call.
            const std::string_view sequence = path.substr(path.find('@') + 1);
            // At least one comma is needed, so "0,13" passes, while "13" or nothing after the '@'
            // is reported. There is no return here, so the same path also goes through the test
            // below and may give a second message.
            if (partCount(sequence, ',') < 2) report("Path_sequence error! ");
            // A mine the level scene could not make stops the making there.
            MineLayout::Mine mine;
            // This and `model` are here because the calls below take them. Neither is read
            // afterwards, so the log gets only the general message.
            std::string error;
            // Not the same as mine.model, which comes from the parsed path and is handed to
            // mineModel as its input.
            int model = 0;
            // The order matters, as || stops at the first part that is true: mine.model is used
            // only after a successful parse, and the spheres are counted only for a model that
            // mineModel accepts. Exactly kMineSpheres spheres still pass. All three failures share
            // one message, so the log does not tell which of them it was.
            if (!MineLayout::parse(path, mine, error) || !LevelRules::mineModel(mine.model, model) ||
                mine.spheres() > LevelRules::kMineSpheres)
                report("Paths_data error! ");
        });
    }

    // Applies to every kind that has rules, whatever went wrong before. The name has to be one
    // that LevelRules knows, in the spelling used there, as with "neptun" in the table.
    if (!validPlanet(l.planet)) report("planet error! ");
    // True only if `report` was never called, here or from within the lambda over the paths.
    return ok;
}

}  // namespace quellix
