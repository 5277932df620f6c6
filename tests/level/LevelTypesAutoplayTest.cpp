// The real binary, headless, with the built-in player: it wins the built-in examples of
// the shooting level, the mine level (under a few seeds, since its chains are random),
// the meteor belt and the tutorial. Each run gets its own store.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TempDir.h"

namespace {

// If the process cannot be started, or prints no report, the defaults remain: a null report and an
// exit code of -1, so expectWin fails such a run.
struct HeadlessRun {
    nlohmann::json report;
    int exitCode = -1;
    std::string output;
};

// Each single quote closes the string, adds an escaped quote and opens it again, so a'b becomes
// 'a'\''b' and the JSON reaches the program unchanged by the shell.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

HeadlessRun play(const std::string& level, const std::string& extra = "") {
    quellix::testing::TempDir dir;
    // The extra text is pasted in unquoted so that it can hold several arguments, such as --seed
    // 2. A value with spaces or shell characters would have to go through quoted() first.
    const std::string cmd = std::string(QUELLIX_BINARY) + " --headless --autoplay --report --max-seconds 240 --data-dir " +
                            quoted(dir.path().string()) + " --level-json " + quoted(level) + " " + extra + " 2>/dev/null";
    HeadlessRun run;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) run.output += buf.data();
    // pclose waits for the program to end and gives its wait status, not the bare exit code; zero
    // still means a normal exit with code 0.
    run.exitCode = ::pclose(p);
    // The last match is taken, so anything printed before the report is skipped.
    const std::size_t at = run.output.rfind("{\"result\"");
    // With exceptions turned off, broken JSON gives a discarded value, which fails the is_object
    // checks instead of throwing.
    if (at != std::string::npos) run.report = nlohmann::json::parse(run.output.substr(at), nullptr, false);
    return run;
}

// It returns void because the ASSERT macros can only be used in a function that returns nothing.
void expectWin(const HeadlessRun& r, const std::string& what) {
    ASSERT_TRUE(r.report.is_object()) << what << ": no report in\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << what;
    EXPECT_EQ(r.report.value("result", ""), "win") << what << "\n" << r.output;
}

TEST(LevelTypesAutoplay, WinsTheShootingExample) {
    // The map gives every level its number; the Lord's entrance needs one to open play.
    const HeadlessRun r = play(R"({"Level_type":2,"Level_Number":1,"Color_Range":3,"Amo":45,"ShtLvl_interval":2.0,"planet":"mars"})");
    expectWin(r, "shooting");
    EXPECT_GE(r.report.value("shots", 0), 25);
    // The fallback of 99 lies outside the limit, so a report without the key fails; the other
    // checks pick their fallbacks the same way.
    EXPECT_LE(r.report.value("shots", 99), 45);
    EXPECT_EQ(r.report.value("stars", 0), 3);
}

TEST(LevelTypesAutoplay, WinsTheMineExample) {
    for (const char* seed : {"1", "2", "3"}) {
        const HeadlessRun r = play(R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"mars","MineLevel":"3@0,10#2@0,7#4@0,15"})",
                           std::string("--seed ") + seed);
        expectWin(r, std::string("mine, seed ") + seed);
        EXPECT_LE(r.report.value("shots", 99), 15);
        EXPECT_EQ(r.report.value("health", 0), 1000);
    }
}

TEST(LevelTypesAutoplay, AMineItCannotClearIsLostByItsMovesNotLeftRunning) {
    // Secondaries only: no gun color matches or mixes with any of them.
    const HeadlessRun r = play(R"({"Level_type":3,"Amo":15,"planet":"mars","MineLevel":"3@4,5,6,4,5#2@5,6,4#4@6,6,5"})");
    ASSERT_TRUE(r.report.is_object()) << r.output;
    EXPECT_EQ(r.report.value("result", ""), "lose") << r.output;
    EXPECT_GE(r.report.value("shots", 0), 15);
    // This is half of the 240 seconds passed to the program, so a run that lasted until that limit
    // would fail here.
    EXPECT_LT(r.report.value("game_seconds", 999.0), 120.0);
}

TEST(LevelTypesAutoplay, PlaysTheMeteorBeltToItsEnd) {
    const HeadlessRun r = play(R"({ "Level_type":4})");
    expectWin(r, "meteor belt");
    EXPECT_NEAR(r.report.value("game_seconds", 0.0), 51.0, 0.1);
    EXPECT_GT(r.report.value("jewelry_collected", 0), 0) << "it clicks the jewels the asteroids drop";
    EXPECT_EQ(r.report.value("shots", -1), 0) << "the belt counts no moves";
}

TEST(LevelTypesAutoplay, FollowsTheTutorial) {
    const HeadlessRun r = play(R"({"Level_type":3,"Color_Range":3,"Amo":7,"planet":"mars","MineLevel":"3@3,1,2,1,3#6@2,1,1,4,2#9@1,5,4,2,1,1,5,6,4,5,3"})",
                       "--tutorial");
    expectWin(r, "tutorial");
    EXPECT_EQ(r.report.value("shots", 0), 7);
    EXPECT_EQ(r.report.value("stars", -1), 0) << "the tutorial gives no stars";
    EXPECT_EQ(r.report.value("tutorial", 0), 1);
}

}  // namespace
