// The real binary, headless, with the built-in player, on the built-in examples of each
// goal: a portal gate of 45, a rocket of 15 red spheres in 120 seconds, two rings, and
// the three together. Under a few seeds, since the chains are random. Each run gets its
// own store.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TempDir.h"

namespace {

struct HeadlessRun {
    nlohmann::json report;
    std::string output;
};

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

HeadlessRun play(const std::string& level, int seed) {
    quellix::testing::TempDir dir;
    const std::string cmd = std::string(QUELLIX_BINARY) + " --headless --autoplay --report --max-seconds 600 --seed " +
                            std::to_string(seed) + " --data-dir " + quoted(dir.path().string()) + " --level-json " +
                            quoted(level) + " 2>/dev/null";
    HeadlessRun run;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) run.output += buf.data();
    ::pclose(p);
    const std::size_t at = run.output.rfind("{\"result\"");
    if (at != std::string::npos) run.report = nlohmann::json::parse(run.output.substr(at), nullptr, false);
    return run;
}

struct Example {
    const char* what;
    const char* text;
};

// Texts of the built-in table, with the level number the map gives them.
const Example kExamples[] = {
    {"gate", R"({"Level_type":1,"Level_Number":1,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"useJelly":true,"planet":"neptun"})"},
    {"rocket", R"({"Level_type":1,"Level_Number":5,"Color_Range":3,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"planet":"jupiter"})"},
    {"two rings", R"({"Level_type":1,"Level_Number":11,"Color_Range":3,"Path_ID":3,"RingA_Place":11,"RingA_clr":2,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"useJelly":true,"planet":"venus"})"},
    {"gate, rocket and two rings", R"({"Level_type":1,"Level_Number":12,"Color_Range":3,"Path_ID":3,"use_Gate":true,"Gate_All":45,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":2,"Rocket_Amount":15,"RingA_Place":11,"RingA_clr":3,"RingB_Place":15,"RingB_clr":1,"planet":"moon"})"},
};

TEST(GoalsAutoplay, TheBuiltInPlayerWinsEachGoalsExample) {
    for (const Example& e : kExamples) {
        for (const int seed : {1, 2, 3}) {
            const HeadlessRun r = play(e.text, seed);
            ASSERT_TRUE(r.report.is_object()) << e.what << " seed " << seed << ": no report in\n" << r.output;
            EXPECT_EQ(r.report.value("result", ""), "win") << e.what << " seed " << seed << "\n" << r.output;
            EXPECT_LE(r.report.value("shots", 99), 45) << e.what << " seed " << seed << ": no extra moves were bought";
            EXPECT_GT(r.report.value("health", 0), 0) << e.what << " seed " << seed;
        }
    }
}

}  // namespace
