// The menu start's old-progress migration against a real store file: a huge stored
// counter (the largest an integer holds) is marked up to the map's last level in one
// write, and a store is opened, checked and loaded as each start does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/MapDesign.h"
#include "menu/PlayerProgress.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir() {
    std::string pattern = (fs::temp_directory_path() / "quellix-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

int lastMapLevel() {
    quellix::platform::Log log;
    return static_cast<int>(quellix::MapDesign::shipped(log).clusters.size()) * 25;
}

void BM_MigrateHugeOldCounter(benchmark::State& state) {
    const int last = lastMapLevel();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = freshDir();
        quellix::platform::Log log;
        {
            quellix::platform::SettingsStore store;
            store.open(dir, log);
            store.setInt("data_Level", INT_MAX);
            quellix::PlayerProgress progress(&store, log);
            state.ResumeTiming();
            progress.migrateOldProgress(last);
            state.PauseTiming();
        }
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["levels"] = last;
}
BENCHMARK(BM_MigrateHugeOldCounter)->Unit(benchmark::kMillisecond);

void BM_OpenAStoreWithACampaign(benchmark::State& state) {
    const fs::path dir = freshDir();
    quellix::platform::Log log;
    {
        quellix::platform::SettingsStore store;
        store.open(dir, log);
        quellix::platform::SettingsStore::Batch batch;
        for (int n = 0; n <= lastMapLevel(); ++n) batch.setInt("lvl_" + std::to_string(n), 1);
        store.apply(batch);
    }
    for (auto _ : state) {
        quellix::platform::SettingsStore store;
        benchmark::DoNotOptimize(store.open(dir, log));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenAStoreWithACampaign)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
