// The real binary's answers to bad input: each is a clear message and an exit code, and
// a refused level text still gives a report.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

using Outcome = quellix::testing::RunOutcome;
// A reference to the shared helper, so that the cases below can simply call run with the argument
// text.
constexpr auto& run = quellix::testing::runGame;

// The expected codes fall into groups: 2 for a bad option or input script, 3 for a level text or
// file that cannot be used, and 0 for a level that runs to its time limit and only gets a warning.
TEST(CommandLineRunTest, BadInputIsReportedWithItsExitCode) {
    quellix::testing::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << "at 0 aim sphere 0 0\nat soon trigger\n";
    const struct {
        std::string args;
        int code;
        std::string says;
    } cases[] = {
        {"--bogus", 2, "unknown option \"--bogus\""},
        {"--headless --frames -3", 2, "--frames"},
        {"--headless --level-json '{\"Level_type\":1}' --input-script '" + script + "'" + data, 2, "line 2:"},
        {"--headless --report --max-seconds 5 --level-json 'not a level'" + data, 3, "\"result\":\"error\""},
        {"--headless --report --max-seconds 5 --level-json ''" + data, 3, "\"result\":\"error\""},
        {"--headless --report --level-file /nonexistent/level.json" + data, 3, "cannot read \"/nonexistent/level.json\""},
        {"--headless --report --level-file '" + dir.path().string() + "'" + data, 3, "is a directory"},
        {"--check-level '" + dir.path().string() + "'", 3, "is a directory"},
        {"--headless --report --level-json '{\"Level_type\":1}' --input-script '" + script + "'" + data, 2,
         "\"result\":\"error\""},
        {"--headless --frame-dt 1e-45", 2, "--frame-dt"},
        {"--headless --frame-dt 0.0000009", 2, "--frame-dt"},
        {"--headless --frame-dt 1.5", 2, "--frame-dt"},
        // A text as the level table holds it, without the number the map adds: it runs, but
        // would wait for ever, and the run says why.
        {"--headless --report --max-seconds 2 --level-json '{\"Level_type\":1,\"Path_ID\":2}'" + data, 0,
         "no \"Level_Number\" of 1 or more"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Each text goes through both ways in, a headless run and --check-level, and both must refuse it
// with code 3 and the same words. A rule added to only one of them fails here.
TEST(CommandLineRunTest, UnplayableLevelTextsAreRefusedByTheRunAndByTheCheck) {
    quellix::testing::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    const struct {
        std::string text, says;
    } cases[] = {
        {R"({"Level_type":99,"Level_Number":1})", "Level_type 99"},
        {R"({"Level_type":3,"Level_Number":1,"Amo":15,"planet":"mars","MineLevel":"3@9,9,9#3@0,9#6@7,7,7"})",
         "color id 9"},
        {R"({"Level_type":3,"Level_Number":1,"Amo":15,"planet":"mars","MineLevel":"77@1,2#88@0,5#99@0,4"})",
         "no mine model"},
        {R"({"Level_type":1,"Level_Number":1,"Path_ID":8})", "Path_ID 8"},
        {R"({"Level_type":1,"Level_Number":1,"Path_ID":2,"use_Gate":true,"Gate_All":214748365})", "Gate_All"},
    };
    for (const auto& c : cases) {
        // The time limit matters only if a text is wrongly accepted: the run then ends after 60
        // seconds and fails on its exit code.
        const Outcome r = run("--headless --report --max-seconds 60 --level-json '" + c.text + "'" + data);
        EXPECT_EQ(r.exitCode, 3) << c.text << "\n" << r.out;
        EXPECT_NE(r.out.find("\"result\":\"error\""), std::string::npos) << c.text << "\n" << r.out;
        EXPECT_NE(r.out.find("\"levels_completed\":0"), std::string::npos) << c.text << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.text << "\n" << r.out;
        const std::string file = (dir / "level.json").string();
        // Every case writes to the same file name. Opening the stream empties the old content, and
        // the temporary closes before the check starts.
        std::ofstream(file) << c.text;
        const Outcome check = run("--check-level '" + file + "'");
        EXPECT_EQ(check.exitCode, 3) << c.text << "\n" << check.out;
        EXPECT_NE(check.out.find(c.says), std::string::npos) << c.text << "\n" << check.out;
    }
}

TEST(CommandLineRunTest, HeadlessFramesRunAndExitCleanly) {
    quellix::testing::TempDir dir;
    const Outcome r = run("--headless --frames 30 --report --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("\"frames\":30"), std::string::npos) << r.out;
}

// A level given on the command line, on a fresh store (no power yet): declined out of
// moves, lost, and "Try again" pressed on the failed window plays it again.
TEST(CommandLineRunTest, TryAgainReplaysALevelGivenOnTheCommandLine) {
    quellix::testing::TempDir dir;
    const std::string script = (dir / "retry.txt").string();
    {
        // The braces around this stream close it before the run, so the binary finds the complete
        // script.
        std::ofstream out(script);
        out << "at 9 aim sphere 0 0\nat 10 trigger\nat 12 back\n";  // out of moves, declined
        out << "at 30 aim point 0 0.4 16\n";                           // where the failed window's retry is
        // The trigger is pressed every 2 seconds from 31 to 57, 14 times in all, so the test does
        // not depend on the exact moment when the failed window can be pressed.
        for (int t = 31; t < 58; t += 2) out << "at " << t << " trigger\n";
    }
    const Outcome r = run("--headless --log --max-seconds 60 --level-json "
                          "'{\"Level_type\":1,\"Level_Number\":4,\"Path_ID\":7,\"use_Gate\":true,\"Gate_All\":45,\"Amo\":0}'"
                          " --input-script '" + script + "' --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Without the failed window the number of starts would say nothing about the retry, so the
    // test stops here if it never came up.
    ASSERT_NE(r.out.find("btn_MissionFailed"), std::string::npos) << r.out;
    std::size_t starts = 0;
    for (std::size_t at = r.out.find("actStartLevel()"); at != std::string::npos; at = r.out.find("actStartLevel()", at + 1))
        ++starts;
    // One start is the level from the command line and the other is the retry. Exactly two also
    // means that the remaining trigger presses do not start it a third time.
    EXPECT_EQ(starts, 2u) << r.out;
}

}  // namespace
