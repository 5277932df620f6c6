/*
 * Turns a level record into JSON text and back through one table of keys and members, which
 * reading, writing and copying all share. Each read ends in process(), which works out the goal
 * size and the star thresholds from the gate and rocket counts, so those four numbers follow the
 * definition whatever the text said. Range checks are not made here; the arithmetic only keeps
 * extreme counts from overflowing until LevelRules can refuse them.
 */
#include "model/Level.h"

#include "model/LevelRules.h"
#include <algorithm>
#include <limits>

#include "platform/core/JsonRecord.h"

namespace quellix {

namespace {

using platform::field;

// The text format: one key per field, in declared order.
const platform::JsonFields<Level>& levelFields() {
    // Built once, on the first call, and shared by all levels. A member missing from this list is
    // neither read, written nor copied, and changing a key string makes texts that use the old key
    // miss the field.
    static const platform::JsonFields<Level> fields{
        field("Passed", &Level::Passed),
        field("Level_Number", &Level::Level_Number),
        field("Level_type", &Level::Level_type),
        field("Color_Range", &Level::Color_Range),
        field("Path_ID", &Level::Path_ID),
        field("MineLevel", &Level::MineLevel),
        field("Amo", &Level::Amo),
        field("ExtraAmo", &Level::ExtraAmo),
        field("Track_speed", &Level::Track_speed),
        field("ShtLvl_interval", &Level::ShtLvl_interval),
        field("use_Gate", &Level::use_Gate),
        field("Gate_All", &Level::Gate_All),
        field("Gate_Red", &Level::Gate_Red),
        field("Gate_Yellow", &Level::Gate_Yellow),
        field("Gate_Blue", &Level::Gate_Blue),
        field("Gate_Violet", &Level::Gate_Violet),
        field("Gate_Orange", &Level::Gate_Orange),
        field("Gate_Green", &Level::Gate_Green),
        field("use_Rocket", &Level::use_Rocket),
        field("Rocket_Time", &Level::Rocket_Time),
        field("Rocket_Color", &Level::Rocket_Color),
        field("Rocket_Amount", &Level::Rocket_Amount),
        field("RingA_Place", &Level::RingA_Place),
        field("RingA_clr", &Level::RingA_clr),
        field("RingA_cage", &Level::RingA_cage),
        field("RingB_Place", &Level::RingB_Place),
        field("RingB_clr", &Level::RingB_clr),
        field("RingB_cage", &Level::RingB_cage),
        field("RingC_Place", &Level::RingC_Place),
        field("RingC_clr", &Level::RingC_clr),
        field("RingC_cage", &Level::RingC_cage),
        field("RingD_Place", &Level::RingD_Place),
        field("RingD_clr", &Level::RingD_clr),
        field("RingD_cage", &Level::RingD_cage),
        field("RingE_Place", &Level::RingE_Place),
        field("RingE_clr", &Level::RingE_clr),
        field("RingE_cage", &Level::RingE_cage),
        field("requested_balls", &Level::requested_balls),
        field("one_star_score", &Level::one_star_score),
        field("two_star_score", &Level::two_star_score),
        field("three_star_score", &Level::three_star_score),
        field("useCage", &Level::useCage),
        field("useToggleCage", &Level::useToggleCage),
        field("useMeteor", &Level::useMeteor),
        field("useJelly", &Level::useJelly),
        field("planet", &Level::planet),
    };
    return fields;
}

}  // namespace

LevelType Level::type() const { return LevelRules::typeOf(Level_type); }

namespace {

// A text may carry any 32-bit counts; the level refuses the absurd ones, but the record
// must still be derived without overflowing on the way there.
int saturated(long long v) {
    // The clamp happens in 64 bits, before narrowing: 3,000,000,000 becomes 2,147,483,647 instead
    // of wrapping to a negative number.
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// A non-zero Gate_All replaces the six color counts; otherwise they are added up. The rocket's
// amount joins only with use_Rocket, while use_Gate plays no part. Example: Gate_Red 10, Gate_Blue
// 5 and a rocket of 9 give 24 balls, so the stars stand at 240, 360 and 480.
void Level::process() {
    // Widening the first count makes the whole sum run in 64 bits; six large int counts could
    // overflow otherwise.
    const long long balls =
        Gate_All != 0 ? Gate_All
                      : static_cast<long long>(Gate_Red) + Gate_Yellow + Gate_Blue + Gate_Violet + Gate_Orange + Gate_Green;
    requested_balls = saturated(balls + (use_Rocket ? Rocket_Amount : 0));
    const int s = saturated(static_cast<long long>(requested_balls) * 10);
    one_star_score = s;
    // Goes through long long because converting a float beyond int's range straight to int is
    // undefined; a saturated s times 1.5 is such a value.
    two_star_score = saturated(static_cast<long long>(static_cast<double>(static_cast<float>(s) * 1.5f)));
    three_star_score = saturated(static_cast<long long>(s) * 2);
}

bool Level::read(std::string_view json, platform::Log& log) {
    // The result is kept while process() runs regardless. After a refused text the source fields
    // are unchanged, so deriving again gives the numbers that belong to them.
    const bool ok = levelFields().read(json, *this, log);
    process();
    return ok;
}

std::string Level::write() const { return levelFields().write(*this); }

void Level::copyFrom(const Level& o) {
    // Through the text format, so that a field added to the list is never forgotten here.
    platform::Log scratch;
    // The result is not checked, as the text comes straight from write(). Since this is a full
    // read, the derived fields are recomputed rather than taken from the other record. Each copy
    // costs one write and one parse.
    read(o.write(), scratch);
}

}  // namespace quellix
