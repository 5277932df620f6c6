// A stereo frame of a running track level in the headset backend, through the tests'
// own OpenXR runtime (loaded by the Khronos loader) at 2 x 1440x1600, with 100 and 200
// spheres on the track. Run it under xvfb-run (software GL there). The runtime does not
// pace frames, so each iteration is as fast as the game and the renderer allow.
//   cpu_ms          the game's thread: CPU time per frame (xrWaitFrame, locating, the
//                   engine's frame, handing the frame over)
//   render_cpu_ms   CPU time of the render thread per frame (both eyes, the mirror copy,
//                   the frame calls), and render_eye_ms its half: one eye
//   submit_eye_ms   issuing one eye's GL work (GlRenderer::submit over both, halved)
//   raster_cpu_ms   the software rasterizer's threads (llvmpipe), per frame
//   draws_per_eye   draw calls of the busiest eye
//   frame_ms        wall time per frame
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/GameContent.h"
#include "content/GameSceneContent.h"
#include "level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"
#include "platform/services/SettingsStore.h"
#include "platform/xr/HeadsetBackend.h"
#include "track/curve_path.h"

namespace {

using quellix::LevelManager;
using quellix::LevelShared;
using namespace quellix::platform;

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double wallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double threadsCpuMs(const std::string& part) {
    double ns = 0.0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.find(part) == std::string::npos) continue;
        std::ifstream sched(task.path() / "schedstat");
        double run = 0.0;
        if (sched >> run) ns += run;
    }
    return ns * 1e-6;
}

void stereoFrame(benchmark::State& state, int spheres) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    setenv("XR_RUNTIME_JSON", QUELLIX_TEST_XR_MANIFEST, 1);
    setenv("QUELLIX_XRT_EYE", "1440x1600", 1);
    Engine engine;
    SettingsStore store;  // in memory
    engine.setSettings(&store);
    quellix::GameSceneContent::headsetControl = true;
    quellix::GameContent::registerAll(engine);
    LevelShared::lvl_json = R"({"Level_type":1,"Level_Number":3,"Path_ID":6,"Amo":999,"use_Gate":true,"Gate_All":999})";
    LevelShared::Tutorial = false;
    LevelShared::infinite_power = true;  // a store without power would send the level back
    engine.loadSceneNow("GameScene");
    // The level starts and its chain rolls in headless first: that part is not measured.
    engine.runFrame(1.f / 72.f);  // the level starts (and resets what a level before left)
    for (int i = 0; i < 72 * 8 && !LevelShared::start_level; ++i) engine.runFrame(1.f / 72.f);
    quellix::curve_path* path = LevelManager::_Path.get();
    if (!path) {
        state.SkipWithError("no track");
        return;
    }
    path->capacity = spheres;
    path->FeedTrack();
    for (int i = 0; i < 72 * 10; ++i) engine.runFrame(1.f / 72.f);
    path->track_speed = path->t_speed = 0.05f;

    HeadsetBackend headset;
    HeadsetOptions o;
    o.window.width = 720;
    o.window.height = 800;
    o.window.audio = false;
    if (headset.open(o, engine, engine.log()) != HeadsetStatus::Ok) {
        state.SkipWithError(("no headset: " + headset.failure()).c_str());
        return;
    }
    for (int i = 0; i < 20; ++i) headset.pump();  // shaders, uploads, text
    double cpu = 0, wall = 0, submit = 0;
    int draws = 0;
    long long frames = 0;
    const double render0 = threadsCpuMs("quellix-render"), raster0 = threadsCpuMs("llvmpipe");
    for (auto _ : state) {
        const double c0 = threadCpuMs(), w0 = wallMs();
        headset.pump();
        cpu += threadCpuMs() - c0;
        wall += wallMs() - w0;
        const RenderStats& s = engine.renderWorld().stats;  // the frame before's figures
        submit += s.submitMs;
        draws = std::max(draws, s.drawCallsMaxView);
        ++frames;
    }
    const double n = static_cast<double>(frames);
    const double render = threadsCpuMs("quellix-render") - render0;
    state.counters["spheres"] = static_cast<double>(path->Sphere_List.size());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["render_cpu_ms"] = render / n;
    state.counters["render_eye_ms"] = render / n / 2.0;
    state.counters["submit_eye_ms"] = submit / n / 2.0;
    state.counters["raster_cpu_ms"] = (threadsCpuMs("llvmpipe") - raster0) / n;
    state.counters["draws_per_eye"] = draws;
    state.counters["frame_ms"] = wall / n;
    state.counters["eye_px"] = headset.eyeWidth() * headset.eyeHeight();
    headset.close();
}

void BM_StereoLevelFrame(benchmark::State& state) { stereoFrame(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_StereoLevelFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
