// Reading level texts into a 45-field flat record, and writing one back.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"

using namespace quellix::platform;

namespace {

// The shape of a level definition: 45 ints, floats, flags and texts.
struct BenchLevel {
    // The initial values are what a fresh record holds before a read, and what the write
    // benchmarks put out for fields they don't set.
    bool Passed = false;
    int Level_Number = 0, Level_type = 1, Color_Range = 3, Path_ID = 1;
    std::string MineLevel = "1@1,1,1";
    int Amo = 45, ExtraAmo = 0;
    float Track_speed = 0.25f, ShtLvl_interval = 2.5f;
    bool use_Gate = false;
    int Gate_All = 0, Gate_Red = 0, Gate_Yellow = 0, Gate_Blue = 0, Gate_Violet = 0, Gate_Orange = 0, Gate_Green = 0;
    bool use_Rocket = false;
    float Rocket_Time = 0.f;
    int Rocket_Color = 3, Rocket_Amount = 9;
    int RingA_Place = 0, RingA_clr = 0, RingA_cage = 0, RingB_Place = 0, RingB_clr = 0, RingB_cage = 0;
    int RingC_Place = 0, RingC_clr = 0, RingC_cage = 0, RingD_Place = 0, RingD_clr = 0, RingD_cage = 0;
    int RingE_Place = 0, RingE_clr = 0, RingE_cage = 0;
    int requested_balls = 0, one_star_score = 0, two_star_score = 0, three_star_score = 0;
    bool useCage = false, useToggleCage = false, useMeteor = false, useJelly = false;
    std::string planet;
};

using L = BenchLevel;
// The table is built on the first call and shared by reference afterwards. Where that first call
// falls inside a timed loop, as in the typical read when it runs first, one iteration also pays
// for building it.
const JsonFields<L>& levelFields() {
    // Each entry ties a JSON key to a pointer to the member that holds it, which also gives the
    // field's type. A member added to BenchLevel takes part in reading and writing only once it
    // has an entry here.
    static const JsonFields<L> f{
        {"Passed", &L::Passed}, {"Level_Number", &L::Level_Number}, {"Level_type", &L::Level_type},
        {"Color_Range", &L::Color_Range}, {"Path_ID", &L::Path_ID}, {"MineLevel", &L::MineLevel},
        {"Amo", &L::Amo}, {"ExtraAmo", &L::ExtraAmo}, {"Track_speed", &L::Track_speed},
        {"ShtLvl_interval", &L::ShtLvl_interval}, {"use_Gate", &L::use_Gate}, {"Gate_All", &L::Gate_All},
        {"Gate_Red", &L::Gate_Red}, {"Gate_Yellow", &L::Gate_Yellow}, {"Gate_Blue", &L::Gate_Blue},
        {"Gate_Violet", &L::Gate_Violet}, {"Gate_Orange", &L::Gate_Orange}, {"Gate_Green", &L::Gate_Green},
        {"use_Rocket", &L::use_Rocket}, {"Rocket_Time", &L::Rocket_Time}, {"Rocket_Color", &L::Rocket_Color},
        {"Rocket_Amount", &L::Rocket_Amount}, {"RingA_Place", &L::RingA_Place}, {"RingA_clr", &L::RingA_clr},
        {"RingA_cage", &L::RingA_cage}, {"RingB_Place", &L::RingB_Place}, {"RingB_clr", &L::RingB_clr},
        {"RingB_cage", &L::RingB_cage}, {"RingC_Place", &L::RingC_Place}, {"RingC_clr", &L::RingC_clr},
        {"RingC_cage", &L::RingC_cage}, {"RingD_Place", &L::RingD_Place}, {"RingD_clr", &L::RingD_clr},
        {"RingD_cage", &L::RingD_cage}, {"RingE_Place", &L::RingE_Place}, {"RingE_clr", &L::RingE_clr},
        {"RingE_cage", &L::RingE_cage}, {"requested_balls", &L::requested_balls},
        {"one_star_score", &L::one_star_score}, {"two_star_score", &L::two_star_score},
        {"three_star_score", &L::three_star_score}, {"useCage", &L::useCage},
        {"useToggleCage", &L::useToggleCage}, {"useMeteor", &L::useMeteor}, {"useJelly", &L::useJelly},
        {"planet", &L::planet},
    };
    return f;
}

// Names 8 of the 45 fields, in the table's order, with an int, a flag, a float and a text among
// them.
constexpr const char* kTypicalText =
    R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"planet":"jupiter"})";

void BM_ReadTypicalLevelText(benchmark::State& state) {
    Log log;
    for (auto _ : state) {
        // A new record for each pass, so no value from the pass before remains. Its construction,
        // including the two strings, is part of the time.
        L level;
        bool ok = levelFields().read(kTypicalText, level, log);
        // Keeps the compiler from dropping the read as unused work.
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_ReadTypicalLevelText);

// The level map's texts carry every field.
void BM_ReadFullRecordText(benchmark::State& state) {
    // Two fields are moved off their defaults before the text is made.
    L src;
    src.planet = "jupiter";
    src.Rocket_Time = 120.f;
    // Written once, before the loop, by the same table that reads it back: the keys match by
    // construction, the table already exists when timing starts, and only the reading is measured.
    const std::string text = levelFields().write(src);
    Log log;
    for (auto _ : state) {
        L level;
        bool ok = levelFields().read(text, level, log);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(level);
    }
    // Shows the text's size beside the time, so a change in the record's length can be told from a
    // change in speed.
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_ReadFullRecordText);

// The record is filled once and stays the same; each pass makes and frees a new string, so that
// cost is included.
void BM_WriteFullRecord(benchmark::State& state) {
    L level;
    level.planet = "jupiter";
    level.Rocket_Time = 120.f;
    for (auto _ : state) {
        std::string text = levelFields().write(level);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteFullRecord);

}  // namespace

BENCHMARK_MAIN();
