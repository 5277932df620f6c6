// A rendered frame of a level-sized scene at 1280x720 in the real window backend (run it
// under xvfb-run for software GL): 200 (or 100) glossy spheres moving along a track, the
// track tube, an explosion's particles and a UI panel with changing numbers; with
// planet:1 also a backdrop planet as the levels have one (a finely tessellated textured
// sphere and its glass atmosphere shell).
//
// Each iteration is one frame as the game runs it (DesktopBackend::pump). With thread:1
// (the game's way) the GL work and the swap run on the render thread, overlapping the
// next frame's engine work; with thread:0 all of it runs on the game's thread.
//   cpu_ms      the game's main thread: CPU time per frame (time the thread itself ran)
//   wait_ms     time the main thread waited in the renderer (thread:1: for the render
//               thread to read the scene, after finishing the frame before)
//   build_ms    reading the scene into the frame's arrays (GlRenderer::prepare)
//   submit_ms   issuing the GL work from them (GlRenderer::submit)
//   swap_ms     the buffer swap, which waits for the GL work to finish: the GPU wait
//   render_cpu_ms  CPU time of our render thread (thread:1)
//   gl_cpu_ms   CPU time of the driver's own GL thread, where a threaded driver runs
//               our commands (Mesa's "gl" thread with mesa_glthread=true in the
//               environment; 0 when the driver has none)
//   raster_cpu_ms  CPU time of the software rasterizer's threads together (llvmpipe)
//   draws       draw calls of the busiest view
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/desktop/RenderThread.h"
#include "platform/scene/RenderWorld.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

using namespace quellix::platform;

namespace {

// Moves a sphere along a wavy track the way a rolling chain does.
class TrackMover : public Component {
public:
    float offset = 0.f;

protected:
    void Update() override {
        const float t = static_cast<float>(engine().time().time()) * 0.05f + offset;
        transform().setPosition(Vec3(std::cos(t) * 14.f, std::sin(t * 3.f) * 4.f, 30.f + std::sin(t) * 8.f));
    }
};

class Score : public Component {
public:
    UIText* text = nullptr;

protected:
    void Update() override {
        // Changes a few times a second, like a score ticking up.
        const long long v = engine().frame() / 15;
        if (v != shown_) {
            shown_ = v;
            std::snprintf(buf_, sizeof buf_, "%lld", v * 10);
            text->setText(buf_);
        }
    }

private:
    long long shown_ = -1;
    char buf_[32] = {};
};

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

// CPU seconds of this process's threads whose name contains `part` (scheduler
// statistics: nanoseconds, unlike the clock ticks of /proc/.../stat).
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

void renderFrame(benchmark::State& state, int spheres, int msaa, bool planet, bool thread) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Engine engine;
    DesktopBackend desktop;
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.audio = false;
    o.msaa = msaa;
    o.msaaOnSoftwareGl = true;  // measure what was asked for
    o.renderThread = thread;
    o.adaptiveResolution = false;  // the full size is what is measured
    if (!desktop.open(o, engine, engine.log())) {
        state.SkipWithError("the window did not open");
        return;
    }
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    const Color palette[] = {Color(1.f, 0.f, 0.f), Color(1.f, 1.f, 0.f), Color(0.f, 0.f, 1.f),
                             Color::FromBytes(75, 0, 150), Color::FromBytes(255, 125, 0), Color::FromBytes(0, 150, 0)};
    std::vector<Vec3> track;
    for (int i = 0; i <= 400; ++i) {
        const float t = static_cast<float>(i) / 400.f * 6.2832f;
        track.emplace_back(std::cos(t) * 14.f, std::sin(t * 3.f) * 4.f, 30.f + std::sin(t) * 8.f);
    }
    engine.renderWorld().registerMesh("bench/track", MeshData::tube(track, 0.08f, 8, true));
    GameObject* tube = engine.createObject("Track");
    tube->addComponent<MeshRenderer>("bench/track", Material::additive(Color(0.5f, 0.9f, 1.f, 0.6f)));
    for (int i = 0; i < spheres; ++i) {
        GameObject* s = engine.createObject("Sphere");
        s->transform().setLocalScale(2.f);
        s->addComponent<MeshRenderer>("sphere", Material::lit(palette[i % 6], 1.f / 3.f));
        s->addComponent<TrackMover>()->offset = static_cast<float>(i) * (6.2832f / static_cast<float>(spheres));
    }
    if (planet) {
        // The levels' backdrop: a 96x64 sphere with a painted surface and a glass shell.
        TextureData surface;
        surface.width = 512;
        surface.height = 256;
        surface.rgba.resize(static_cast<std::size_t>(surface.width) * surface.height * 4);
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x) {
                std::uint8_t* p = surface.pixel(x, y);
                p[0] = static_cast<std::uint8_t>(60 + (y * 7 % 90));
                p[1] = static_cast<std::uint8_t>(90 + (x * 3 % 60));
                p[2] = 200;
                p[3] = 255;
            }
        engine.renderWorld().registerTexture("bench/planet", std::move(surface));
        engine.renderWorld().registerMesh("bench/planet", MeshData::sphere(96, 64));
        GameObject* body = engine.createObject("Planet");
        body->transform().setPosition(Vec3(26.f, -10.f, 90.f));
        body->transform().setLocalScale(36.f);
        Material ground = Material::lit(Color(0.8f, 0.8f, 0.8f));
        ground.setTexture("_MainTex", "bench/planet");
        body->addComponent<MeshRenderer>("bench/planet", std::move(ground));
        GameObject* air = engine.createObject("Atmosphere");
        air->transform().setPosition(Vec3(26.f, -10.f, 90.f));
        air->transform().setLocalScale(36.f * 1.03f);
        Material shell = Material::glass(Color(0.4f, 0.6f, 1.f, 0.f));
        shell.setFloat("_RimStrength", 0.6f);
        air->addComponent<MeshRenderer>("bench/planet", std::move(shell));
    }
    GameObject* fx = engine.createObject("Explosion");
    fx->transform().setPosition(Vec3(2.f, 1.f, 20.f));
    auto* ps = fx->addComponent<ParticleSystem>(256);
    ps->burstCount = 120;
    ps->duration = 0.8f;
    ps->startSpeed = 4.f;
    GameObject* panel = engine.createObject("Panel");
    panel->transform().setPosition(Vec3(-6.f, 4.f, 14.f));
    panel->transform().setLocalScale(0.01f);
    panel->addComponent<UIPanel>(Vec2(360.f, 140.f));
    GameObject* label = engine.createObject("Score", panel);
    label->addComponent<UIRect>(Vec2(340.f, 100.f));
    auto* score = label->addComponent<Score>();
    score->text = label->addComponent<UIText>("0", 56.f, true);

    RenderThread* worker = desktop.renderThread();
    GlRenderer* r = desktop.renderer();
    for (int i = 0; i < 30; ++i) desktop.pump();  // warm up: shaders, uploads, text
    double cpu = 0, wait = 0, build = 0, submit = 0, swap = 0;
    const double gl0 = threadsCpuMs(":gl"), raster0 = threadsCpuMs("llvmpipe"), render0 = threadsCpuMs("quellix-render");
    for (auto _ : state) {
        const double c0 = threadCpuMs();
        if (worker) {
            desktop.pump();
            wait += worker->lastWaitMs();
            swap += worker->lastSwapMs();
        } else {
            // pump() by hand, so the swap can be timed apart.
            engine.setRenderer(nullptr);
            engine.runFrame(1.f / 72.f);
            const double t0 = wallMs();
            r->render(engine);
            const double t1 = wallMs();
            desktop.window()->swap();
            swap += wallMs() - t1;
            wait += t1 - t0;
            engine.setRenderer(r);
        }
        cpu += threadCpuMs() - c0;
        // A render thread publishes a frame's figures with the next one: the same mean.
        build += engine.renderWorld().stats.buildMs;
        submit += engine.renderWorld().stats.submitMs;
    }
    desktop.finishFrames();
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["wait_ms"] = wait / n;
    state.counters["build_ms"] = build / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["swap_ms"] = swap / n;
    state.counters["render_cpu_ms"] = (threadsCpuMs("quellix-render") - render0) / n;
    state.counters["gl_cpu_ms"] = (threadsCpuMs(":gl") - gl0) / n;
    state.counters["raster_cpu_ms"] = (threadsCpuMs("llvmpipe") - raster0) / n;
    state.counters["draws"] = engine.renderWorld().stats.drawCallsMaxView;
}

void BM_RenderFrame(benchmark::State& state) {
    renderFrame(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0,
                state.range(3) != 0);
}
BENCHMARK(BM_RenderFrame)->ArgNames({"spheres", "msaa", "planet", "thread"})->Args({200, 0, 0, 1})->Args({100, 0, 0, 1})
    ->Args({100, 0, 0, 0})->Args({100, 0, 1, 1})->Args({200, 4, 0, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
