// The input-script language: what parses, in which order it runs, and how a bad line
// is reported.
#include <gtest/gtest.h>

#include "autoplay/InputScript.h"
#include "platform/core/Input.h"

using quellix::InputCommand;
using quellix::InputScript;

namespace {

TEST(InputScriptTest, ParsesEveryCommandAndSortsByTime) {
    InputScript s;
    std::string err;
    // Eight lines give six commands: the comment line and the blank line add none, and a trailing
    // # remark is dropped from its command.
    ASSERT_TRUE(s.parse("# a demo\n"
                        "at 2.5 trigger   # fire\n"
                        "at 0 aim sphere 0 3\n"
                        "\n"
                        "at 1 aim point -1.5 2 40\n"
                        "at 2.5 touchpad\n"
                        "at 3 touchpad hold 0.75\n"
                        "at 4 back",
                        err))
        << err;
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 6u);
    // Commands are indexed in time order, not file order: the sphere aim stands second among the
    // commands but, at time 0, comes first.
    EXPECT_EQ(c[0].kind, InputCommand::Kind::AimSphere);
    EXPECT_EQ(c[0].sphere, 3);
    EXPECT_EQ(c[1].kind, InputCommand::Kind::AimPoint);
    EXPECT_FLOAT_EQ(c[1].point.x, -1.5f);
    EXPECT_EQ(c[2].kind, InputCommand::Kind::Trigger);   // same time: file order kept
    EXPECT_EQ(c[3].kind, InputCommand::Kind::Touchpad);
    EXPECT_EQ(c[4].kind, InputCommand::Kind::TouchpadHold);
    EXPECT_FLOAT_EQ(c[4].seconds, 0.75f);
    EXPECT_EQ(c[5].kind, InputCommand::Kind::Back);
    EXPECT_EQ(c[5].line, 8);
}

TEST(InputScriptTest, DesktopCommandsParseAndMakeItADesktopScript) {
    InputScript s;
    std::string err;
    // Three commands share time 1 and three share time 2, so the indexes below hold only while
    // equal times keep their file order.
    ASSERT_TRUE(s.parse("at 0 mouse 640 360\n"
                        "at 1 click\n"
                        "at 1 switch\n"
                        "at 1 mix\n"
                        "at 2 key Q\n"
                        "at 2 key shift hold 1.5\n"
                        "at 2 key f11\n"
                        "at 3 pad rt\n"
                        "at 3 pad lb hold 2\n"
                        "at 4 swipe left",
                        err))
        << err;
    EXPECT_TRUE(s.desktop());
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 10u);
    using K = InputCommand::Kind;
    using D = quellix::platform::DesktopState;
    EXPECT_EQ(c[0].kind, K::Mouse);
    EXPECT_FLOAT_EQ(c[0].point.y, 360.f);
    EXPECT_EQ(c[1].kind, K::Click);
    EXPECT_EQ(c[2].code, 'e');  // switch and mix are the gun's keys
    EXPECT_EQ(c[3].code, ' ');
    // The script says Q; letter keys are stored in lower case.
    EXPECT_EQ(c[4].code, 'q');
    EXPECT_EQ(c[5].code, D::kKeyShift);
    EXPECT_FLOAT_EQ(c[5].seconds, 1.5f);
    // Function key codes run on from F1, so f11 is F1 plus 10.
    EXPECT_EQ(c[6].code, D::kKeyF1 + 10);
    EXPECT_EQ(c[7].code, static_cast<int>(quellix::platform::PadButton::RightTrigger));
    EXPECT_FLOAT_EQ(c[8].seconds, 2.f);
    EXPECT_EQ(c[9].kind, K::Swipe);
    EXPECT_EQ(c[9].code, 2);

    // Parsing again with the same object must replace the old result: after a script of aim and
    // trigger alone, the desktop mark of the first parse has to be gone.
    ASSERT_TRUE(s.parse("at 0 aim sphere 0 1\nat 1 trigger", err));
    EXPECT_FALSE(s.desktop());
}

TEST(InputScriptTest, MalformedLinesNameTheirLineAndLeaveNoCommands) {
    // Each text holds one bad line, and expectedStart is how its error must begin. Blank lines
    // count here too: two of them put the bad touchpad line at 3.
    const struct {
        const char* text;
        const char* expectedStart;
    } cases[] = {
        {"at 1 trigger\nat x trigger", "line 2:"},
        {"at -1 trigger", "line 1:"},
        {"trigger", "line 1:"},
        {"at 1", "line 1:"},
        {"at 1 aim sphere 0", "line 1:"},
        {"at 1 aim sphere 0 -2", "line 1:"},
        {"at 1 aim point 1 2", "line 1:"},
        {"at 1 aim point 1 2 nan", "line 1:"},
        {"\n\nat 1 touchpad hold", "line 3:"},
        {"at 1 touchpad hold 0", "line 1:"},
        {"at 1 trigger now", "line 1:"},
        {"at 1 jump", "line 1:"},
        {"at 1 mouse 10", "line 1:"},
        {"at 1 key", "line 1:"},
        {"at 1 key banana", "line 1:"},
        {"at 1 key f13", "line 1:"},
        {"at 1 key shift hold", "line 1:"},
        {"at 1 pad z", "line 1:"},
        {"at 1 pad lb hold -1", "line 1:"},
        {"at 1 swipe sideways", "line 1:"},
        {"at 1 mix now", "line 1:"},
    };
    for (const auto& c : cases) {
        // A new script and error string for each case, so nothing left by an earlier one can
        // satisfy the checks.
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.parse(c.text, err)) << c.text;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test; the rest of the message is free to change.
        EXPECT_EQ(err.rfind(c.expectedStart, 0), 0u) << c.text << " -> " << err;
        EXPECT_TRUE(s.commands().empty()) << c.text;
    }
}

}  // namespace
