// Draw calls per view in the scenes with a belt of rocks, rendered by the real window
// backend at 1280x720 (run under xvfb-run): the meteor-belt bonus level 12 seconds in
// (its seeded belt, the drifting rocks and the asteroids laid ahead of the ship), a track
// level with meteor strikes (the far belt round the player), and the menu with the
// moon's belt. Each iteration is one frame as the game runs it.
//   draws       draw calls of the busiest view (the goal: at most 60)
//   instances   objects drawn through instancing
//   views       pictures drawn per frame
//   frame_ms    wall time of a frame (software GL: the rasterizer's figure, not the game's)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "content/GameContent.h"
#include "content/GameSceneContent.h"
#include "content/MenuSceneContent.h"
#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/scene/RenderWorld.h"
#include "platform/services/ManualClock.h"
#include "platform/services/SettingsStore.h"

namespace {

using namespace quellix;

enum Scene { kMenu = 0, kBeltLevel = 1, kMeteorStrikes = 2 };

void BM_BeltSceneDrawCalls(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const auto which = static_cast<Scene>(state.range(0));
    const auto dir = std::filesystem::temp_directory_path() / ("quellix_bench_belt_" + std::to_string(::getpid()));
    platform::Log storeLog;
    platform::SettingsStore store;
    store.open(dir, storeLog);
    // A returning player with power to play, so neither scene waits on a first-start step.
    store.setInt("very_first_start", 1);
    store.setInt("tutorial", 1);
    store.setInt("power", 5);
    platform::ManualClock clock;
    platform::Services services;
    services.clock = &clock;
    {
        platform::Engine engine;
        engine.setSettings(&store);
        engine.setServices(&services);
        platform::DesktopBackend desktop;
        platform::WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.vsync = false;
        o.audio = false;
        o.adaptiveResolution = false;
        if (!desktop.open(o, engine, engine.log())) {
            state.SkipWithError("the window did not open");
            return;
        }
        GameSceneContent::headsetControl = false;
        GameContent::registerAll(engine);
        LevelShared::Tutorial = false;
        float warm = 3.f;
        if (which == kMenu) {
            engine.loadSceneNow("Menu");
        } else {
            LevelShared::lvl_json = which == kBeltLevel
                                        ? std::string(R"({ "Level_type":4})")
                                        : std::string(R"({"Level_type":1,"Color_Range":3,"Path_ID":7,"Level_Number":3,"useMeteor":true})");
            engine.loadSceneNow("GameScene");
            warm = which == kBeltLevel ? 12.f : 5.f;
        }
        // Frames of game time without drawing, then a few drawn ones: shaders, uploads, text.
        while (engine.time().timeSinceLevelLoad() < warm) engine.runFrame(1.f / 72.f);
        for (int i = 0; i < 10; ++i) desktop.pump();
        int worst = 0;
        double ms = 0.0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            desktop.pump();
            ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, engine.renderWorld().stats.drawCallsMaxView);
        }
        desktop.finishFrames();
        const platform::RenderStats& st = engine.renderWorld().stats;
        state.counters["draws"] = worst;
        state.counters["instances"] = st.instances;
        state.counters["views"] = st.views;
        state.counters["frame_ms"] = ms / static_cast<double>(state.iterations());
    }
    store.close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BeltSceneDrawCalls)->ArgNames({"scene"})->Arg(kMenu)->Arg(kBeltLevel)->Arg(kMeteorStrikes)->Iterations(60)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
