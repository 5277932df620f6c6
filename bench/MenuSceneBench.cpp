// Menu start as a player meets it: the "Menu" scene built (panels, chest, 8 clusters of
// 25 entries from the design files) and its first frame run, in which the controller
// fills and checks the built-in level table and every entry builds its level record.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "content/LevelItemContent.h"
#include "content/MenuSceneContent.h"
#include "platform/core/Engine.h"
#include "platform/services/ManualClock.h"
#include "platform/core/Services.h"
#include "platform/services/SettingsStore.h"

namespace {

using namespace quellix;

void BM_MenuStart(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("quellix_bench_menu_" + std::to_string(::getpid()));
    platform::Log storeLog;
    platform::SettingsStore store;
    store.open(dir, storeLog);
    // A returning player with the map open and a few levels done.
    store.setInt("very_first_start", 1);
    store.setInt("tutorial", 1);
    store.setInt("power", 5);
    for (int n = 1; n <= 30; ++n) store.setInt("lvl_" + std::to_string(n), 1);
    platform::ManualClock clock;
    platform::Services services;
    services.clock = &clock;
    {
        platform::Engine engine;
        engine.setSettings(&store);
        engine.setServices(&services);
        LevelItemContent::registerAll(engine);
        MenuSceneContent::registerAll(engine);
        engine.scenes().add("Menu", 0, &MenuSceneContent::build);
        for (auto _ : state) {
            engine.loadSceneNow("Menu");
            engine.runFrame(1.f / 72.f);
            engine.log().clear();
        }
        state.counters["objects"] = static_cast<double>(engine.objectCount());
    }
    store.close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MenuStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
