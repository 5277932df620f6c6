// A running track level: a whole level played by the built-in player, and one frame of a
// level with a 200-sphere chain on its track.
#include "AllocationCounter.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "content/GameContent.h"
#include "content/GameSceneContent.h"
#include "autoplay/AutoPlayer.h"
#include "level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "track/curve_path.h"

namespace {

using quellix::LevelManager;
using quellix::LevelShared;

const char* kGateLevel =
    R"({"Level_type":1,"Level_Number":3,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"planet":"neptun"})";

struct Level {
    quellix::platform::Engine engine;
    quellix::platform::SettingsStore store;  // in memory: nothing reaches a disk here
    explicit Level(const char* text) {
        engine.setSettings(&store);
        quellix::GameSceneContent::headsetControl = true;
        quellix::GameContent::registerAll(engine);
        LevelShared::lvl_json = text;
        LevelShared::Tutorial = false;
        engine.loadSceneNow("GameScene");
    }
};

void BM_AutoplayWholeTrackLevel(benchmark::State& state) {
    double gameSeconds = 0.0, wallSeconds = 0.0;
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>(kGateLevel);
        // The run ends as the level leaves for the menu; the menu's own build (MenuBench)
        // is not part of the level, so an empty one stands in for it here.
        level->engine.scenes().add("Menu", 0, [](quellix::platform::Engine&) {});
        quellix::AutoPlayer player(level->engine);
        level->engine.addInputSource(&player);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const double start = level->engine.time().time();
        const long long before = g_allocations.load();
        while (level->engine.scenes().activeName() == "GameScene" && level->engine.time().time() - start < 600.0) {
            level->engine.runFrame(1.f / 72.f);
            ++frames;
        }
        allocations += g_allocations.load() - before;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += level->engine.time().time() - start;
        state.PauseTiming();
        level->engine.removeInputSource(&player);
        level.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    // Played frames allocate (spheres, shots and effects are made and freed); this shows how much.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_AutoplayWholeTrackLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FrameOfLevelWith200Spheres(benchmark::State& state) {
    Level level(R"({"Level_type":1,"Level_Number":3,"Path_ID":6,"Amo":999,"use_Gate":true,"Gate_All":999})");
    auto& e = level.engine;
    e.runFrame(1.f / 72.f);  // the level starts (and resets what the last level left)
    for (int i = 0; i < 72 * 8 && !LevelShared::start_level; ++i) e.runFrame(1.f / 72.f);
    quellix::curve_path* path = LevelManager::_Path.get();
    if (!path) {
        state.SkipWithError("no track");
        return;
    }
    path->capacity = 200;
    path->FeedTrack();
    for (int i = 0; i < 72 * 10; ++i) e.runFrame(1.f / 72.f);  // rolled in and warmed up
    // Crawl, so the chain is still whole when the measurement ends, for four minutes in which
    // the Lord roams and taunts and the wave scheduler keeps trying: everything the level
    // does while nobody plays has then happened once.
    path->track_speed = path->t_speed = 0.05f;
    for (int i = 0; i < 72 * 240; ++i) e.runFrame(1.f / 72.f);
    state.counters["spheres"] = static_cast<double>(path->Sphere_List.size());
    // Counted inside the frames only: the benchmark library allocates once as its loop ends.
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        e.runFrame(1.f / 72.f);
        allocations += g_allocations.load() - before;
        ++frames;
    }
    state.counters["spheres_after"] = static_cast<double>(path->Sphere_List.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
// A fixed number of frames (under five minutes of play), so that a fast machine does not run
// on into what the level does later (the chain crawls on towards its end meanwhile).
BENCHMARK(BM_FrameOfLevelWith200Spheres)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
