// The level record: defaults, overwrite-on-read, derived thresholds, refused texts.
#include <gtest/gtest.h>

#include <limits>

#include "model/Level.h"
#include "platform/core/Engine.h"

using quellix::Level;

namespace {

// Reads JSON texts into Level records and checks the fields, the log and the text written back.
// Each test takes a Level from an engine object, since the record is a component, and passes the
// engine's log to read. A successful read sets the named fields and then derives the requested
// ball count and the three star scores. A refused one returns false, adds to the log and changes
// none of the checked fields.
struct LevelRecordTest : ::testing::Test {
    quellix::platform::Engine engine;
    // Each call makes a new object with a new record, so a table row never starts from values an
    // earlier row has read. The tests do not delete the pointer.
    Level* fresh() { return engine.createObject("lvl")->addComponent<Level>(); }
};

TEST_F(LevelRecordTest, MeteorBeltTextGivesEveryDefault) {
    Level* l = fresh();
    ASSERT_TRUE(l->read("{ \"Level_type\":4}", engine.log()));
    EXPECT_EQ(l->Level_type, 4);
    EXPECT_EQ(l->Color_Range, 3);
    EXPECT_EQ(l->Path_ID, 1);
    EXPECT_EQ(l->Amo, 45);
    EXPECT_FLOAT_EQ(l->Track_speed, 0.25f);
    EXPECT_FLOAT_EQ(l->ShtLvl_interval, 2.5f);
    EXPECT_EQ(l->Rocket_Color, 3);
    EXPECT_EQ(l->Rocket_Amount, 9);
    EXPECT_EQ(l->MineLevel, "1@1,1,1");
    EXPECT_EQ(l->planet, "");
    EXPECT_EQ(l->requested_balls, 0);
    EXPECT_EQ(l->one_star_score, 0);
    EXPECT_EQ(l->two_star_score, 0);
    EXPECT_EQ(l->three_star_score, 0);
}

TEST_F(LevelRecordTest, DerivedThresholds) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // Gate_All replaces the sum of the single colours (30 and 5 give 30), and Rocket_Amount is
    // added only when use_Rocket is set (45 + 15 = 60). The stars are 10, 15 and 20 times the
    // request, so 8 gives 80, 120 and 160. Derived values named in the text are overwritten.
    // Results beyond int stop at its limits: 214748365 * 10 is 2147483650, three above the
    // maximum.
    const struct {
        const char* text;
        int requested, one, two, three;
    } cases[] = {
        {R"({"Gate_Red":5,"Gate_Blue":3})", 8, 80, 120, 160},
        {R"({"Gate_All":30,"Gate_Red":5})", 30, 300, 450, 600},
        {R"({"Rocket_Amount":15})", 9 * 0, 0, 0, 0},
        {R"({"use_Rocket":true,"Rocket_Amount":15,"Gate_All":45})", 60, 600, 900, 1200},
        {R"({"Gate_All":1})", 1, 10, 15, 20},
        {R"({"Gate_All":45,"one_star_score":5,"requested_balls":2})", 45, 450, 675, 900},
        {R"({"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15})", 15, 150, 225, 300},
        {R"({"RingA_Place":11,"RingA_clr":3,"RingB_Place":15,"RingB_clr":2})", 0, 0, 0, 0},
        // Counts no level may carry (the level refuses them) still derive without wrapping.
        {R"({"Gate_All":214748365})", 214748365, kMax, kMax, kMax},
        {R"({"Gate_Red":2000000000,"Gate_Blue":2000000000})", kMax, kMax, kMax, kMax},
        {R"({"Gate_All":-2000000000})", -2000000000, kMin, kMin, kMin},
    };
    for (const auto& c : cases) {
        Level* l = fresh();
        ASSERT_TRUE(l->read(c.text, engine.log())) << c.text;
        EXPECT_EQ(l->requested_balls, c.requested) << c.text;
        EXPECT_EQ(l->one_star_score, c.one) << c.text;
        EXPECT_EQ(l->two_star_score, c.two) << c.text;
        EXPECT_EQ(l->three_star_score, c.three) << c.text;
    }
}

TEST_F(LevelRecordTest, ReadingAgainKeepsWhatTheTextDoesNotName) {
    Level* l = fresh();
    ASSERT_TRUE(l->read(R"({"Level_type":2,"Amo":30,"planet":"mars"})", engine.log()));
    // The unknown key must not make the read fail, and planet, named only in the first text, must
    // survive the second.
    ASSERT_TRUE(l->read(R"({"Amo":12,"unknown_key":7})", engine.log()));
    EXPECT_EQ(l->Level_type, 2);
    EXPECT_EQ(l->Amo, 12);
    EXPECT_EQ(l->planet, "mars");
}

TEST_F(LevelRecordTest, RefusedTextsLeaveTheRecordAsItWas) {
    // Besides malformed JSON there are wrong types: a fraction for an int, a number for a bool. In
    // the row with planet 3 a valid Amo comes first, so a reader that stored fields as it went
    // would leave 45 behind.
    const char* bad[] = {"", "   ", "not json", "[1,2]", "42", R"({"Amo":"many"})", R"({"Amo":45,"planet":3})",
                         R"({"Amo":1.5})", R"({"Level_type":2,)", R"({"use_Gate":1})"};
    for (const char* text : bad) {
        Level* l = fresh();
        // Amo 15 differs from its default of 45, so a record reset to defaults is caught as well
        // as one half overwritten.
        ASSERT_TRUE(l->read(R"({"Level_type":3,"Amo":15,"Gate_All":4})", engine.log()));
        // Counted after the good read, so that only a line from the refused one can raise the
        // number.
        const std::size_t linesBefore = engine.log().lines().size();
        EXPECT_FALSE(l->read(text, engine.log())) << text;
        EXPECT_GT(engine.log().lines().size(), linesBefore) << "no log line for: " << text;
        EXPECT_EQ(l->Level_type, 3) << text;
        EXPECT_EQ(l->Amo, 15) << text;
        EXPECT_EQ(l->one_star_score, 40) << text;
    }
}

TEST_F(LevelRecordTest, WrittenTextReadsBackIntoAnEqualRecord) {
    Level* a = fresh();
    ASSERT_TRUE(a->read(R"({"Passed":true,"Level_Number":37,"Level_type":1,"Color_Range":5,"Path_ID":6,)"
                        R"("Track_speed":0.35,"use_Gate":true,"Gate_Violet":7,"RingC_Place":13,"RingC_clr":4,)"
                        R"("RingC_cage":2,"useJelly":true,"planet":"saturn","MineLevel":"3@0,10#2@0,7"})",
                        engine.log()));
    const std::string text = a->write();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the prefix and of the key order.
    EXPECT_EQ(text.rfind("{\"Passed\":true,\"Level_Number\":37,", 0), 0u) << text;
    // A whole float keeps its decimal part in the text.
    EXPECT_NE(text.find("\"Rocket_Time\":0.0"), std::string::npos) << text;
    Level* b = fresh();
    ASSERT_TRUE(b->read(text, engine.log()));
    // Comparing the two texts covers every field that write puts out, without listing them here.
    EXPECT_EQ(b->write(), text);
    EXPECT_FLOAT_EQ(b->Track_speed, 0.35f);
    EXPECT_EQ(b->MineLevel, "3@0,10#2@0,7");
    EXPECT_EQ(b->RingC_cage, 2);
}

}  // namespace
