// Menu start: the built-in level table filled and every entry read and checked, as each
// visit of the menu scene does in its first frame.
#include <benchmark/benchmark.h>

#include "menu/LevelTable.h"
#include "platform/core/Log.h"

namespace {

void BM_MenuStartLevelTable(benchmark::State& state) {
    quellix::platform::Log log;
    for (auto _ : state) {
        quellix::LevelTable table;  // a new controller each visit
        const bool error = table.LEVELS(log);
        benchmark::DoNotOptimize(error);
        log.clear();
    }
    state.counters["entries"] = quellix::LevelTable::kEntries;
}
BENCHMARK(BM_MenuStartLevelTable)->Unit(benchmark::kMillisecond);

void BM_CheckOneLevelText(benchmark::State& state) {
    quellix::platform::Log log;
    const std::string_view text = quellix::LevelTable::builtin()[137];
    for (auto _ : state) {
        const auto result = quellix::LevelTable::checkText(text, log, 137);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CheckOneLevelText);

}  // namespace

BENCHMARK_MAIN();
