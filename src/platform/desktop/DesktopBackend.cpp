#include "platform/desktop/DesktopBackend.h"

#include <SDL2/SDL.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/core/Log.h"
#include "platform/desktop/OpenAlAudio.h"
#include "platform/desktop/RenderThread.h"
#include "platform/desktop/SdlWindow.h"

namespace quellix::platform {

namespace {

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Times this thread has waited (for a lock, the driver, the display) so far.
long long threadWaits() {
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_nvcsw;
}

// Frames left out of the CPU figure: shaders and textures are still being made then.
constexpr long long kWarmUpFrames = 30;

}  // namespace

DesktopBackend::DesktopBackend() = default;

DesktopBackend::~DesktopBackend() { close(); }

bool DesktopBackend::open(const WindowOptions& options, Engine& engine, Log& log) {
    close();
    log_ = &log;
    window_ = std::make_unique<SdlWindow>(log);
    if (!window_->open(options)) {
        window_.reset();
        return false;
    }
    int msaa = options.msaa;
    const std::string& gl = window_->glRendererName();
    const bool software = gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
                          gl.find("Software") != std::string::npos;
    if (software && msaa > 1 && !options.msaaOnSoftwareGl) {
        log.write("Window: software OpenGL (" + gl + "); multisampling is off");
        msaa = 0;
    }
    if (options.renderThread) {
        thread_ = std::make_unique<RenderThread>(*window_, log);
        if (!thread_->start()) thread_.reset();
    }
    // The renderer is made, used and destroyed where the GL context is current.
    bool ready = false;
    const auto makeRenderer = [&] {
        renderer_ = std::make_unique<GlRenderer>(log);
        renderer_->keepFrames = options.keepFrames;
        ready = renderer_->init(msaa);
        if (!ready) renderer_.reset();
        else renderer_->setWindowSize(window_->drawableWidth(), window_->drawableHeight());
    };
    onRenderThread(makeRenderer);
    if (!ready) {
        thread_.reset();
        window_.reset();
        return false;
    }
    if (thread_) thread_->setRenderer(renderer_.get());
    if (options.audio) {
        audio_ = std::make_unique<OpenAlAudio>(log);
        if (!audio_->open()) audio_.reset();
    }
    adaptive_ = options.adaptiveResolution;
    governor_ = ResolutionGovernor();
    sceneScale_ = 1.f;
    engine_ = &engine;
    engine.setRenderer(activeRenderer());
    if (audio_) engine.setAudio(audio_.get());
    engine.addInputSource(window_.get());
    last_ = SDL_GetPerformanceCounter();
    opened_ = last_;
    presented_ = false;
    frames_ = 0;
    cpuSeconds_ = 0.0;
    waits_ = 0;
    return true;
}

bool DesktopBackend::pump() {
    if (!engine_) return false;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const std::uint64_t begin = SDL_GetPerformanceCounter();
    const double cpuBegin = threadCpuSeconds();
    const long long waitsBegin = threadWaits();
    double dt = static_cast<double>(begin - last_) / freq;
    // The first frame and frames after a stall run with a sane step; the engine also clamps.
    if (dt <= 0.0 || dt > 0.25) dt = 1.0 / 60.0;
    last_ = begin;
    if (thread_) {
        // The render thread sizes, draws and swaps the frame (RenderThread::render).
        engine_->runFrame(static_cast<float>(dt));
        // The first frame is waited for, so that its line tells when it was on screen.
        if (!presented_) thread_->run([] {});
        notePresented(thread_->firstPresented());
    } else {
        renderer_->setWindowSize(window_->drawableWidth(), window_->drawableHeight());
        engine_->runFrame(static_cast<float>(dt));
        window_->swap();
        notePresented(SDL_GetPerformanceCounter());
    }
    if (++frames_ > kWarmUpFrames) {
        cpuSeconds_ += threadCpuSeconds() - cpuBegin;
        waits_ += threadWaits() - waitsBegin;
    }
    if (const int cap = engine_->time().targetFrameRate(); cap > 0) {
        const double target = 1.0 / cap;
        for (;;) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - begin) / freq;
            if (spent >= target) break;
            const double left = target - spent;
            // Sleep most of the wait, then spin the last millisecond for an even pace.
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        }
    }
    lastFrame_ = static_cast<double>(SDL_GetPerformanceCounter() - begin) / freq;
    // A scene change: the frame that built it, then the new scene's first frame (its
    // shaders, meshes and texts made on first use) are the two figures it costs.
    const int loads = engine_->scenes().loadCount();
    if (firstOfScene_) {
        firstOfScene_ = false;
        log_->write("Window: the first frame of \"" + engine_->scenes().activeName() + "\" took " +
                    std::to_string(static_cast<int>(lastFrame_ * 1000.0)) + " ms");
    }
    if (loads != seenLoads_) {
        firstOfScene_ = seenLoads_ >= 0;
        seenLoads_ = loads;
    }
    if (adaptive_ && frames_ > kWarmUpFrames) adaptScene();
    return !window_->quitRequested();
}

void DesktopBackend::notePresented(std::uint64_t counter) {
    if (presented_ || counter == 0 || !log_) return;
    // Start-up is measured to this line (bench/StartupBench.cpp).
    presented_ = true;
    const double s = static_cast<double>(counter - opened_) / static_cast<double>(SDL_GetPerformanceFrequency());
    log_->write("Window: first frame presented, " + std::to_string(static_cast<int>(s * 1000.0)) +
                " ms after the window opened");
}

void DesktopBackend::adaptScene() {
    const double budget =
        ResolutionGovernor::budgetFor(engine_->time().targetFrameRate(), window_->vsync(), window_->refreshRate());
    const float before = governor_.scale();
    const float scale = governor_.update(lastFrame_, budget);
    if (scale == before) return;
    setSceneScale(scale);
    char line[160];
    std::snprintf(line, sizeof line, "Window: the scene is drawn at %d%% of the window's size (frames took %.1f ms, the budget is %.1f ms)",
                  static_cast<int>(std::lround(scale * 100.f)), governor_.averageSeconds() * 1000.0, budget * 1000.0);
    log_->write(line);
}

void DesktopBackend::setFullscreen(bool on) {
    if (window_) window_->setFullscreen(on);
}

void DesktopBackend::setVsync(bool on) {
    if (window_) onRenderThread([this, on] { window_->setVsync(on); });
}

void DesktopBackend::setAdaptiveResolution(bool on) {
    adaptive_ = on;
    if (!on) setSceneScale(1.f);
}

void DesktopBackend::setSceneScale(float scale) {
    sceneScale_ = scale;
    if (thread_) thread_->sceneScale = scale;
    else if (renderer_) renderer_->sceneScale = scale;
}

Renderer* DesktopBackend::activeRenderer() const {
    if (thread_) return thread_.get();
    return renderer_.get();
}

bool DesktopBackend::screenshot(const std::string& path) {
    if (!renderer_) {
        if (log_) log_->write("Screenshot: no window is open");
        return false;
    }
    if (!renderer_->keepFrames) {
        log_->write("Screenshot: the window was opened without keepFrames, so no finished frame is kept");
        return false;
    }
    bool ok = false;
    onRenderThread([&] { ok = renderer_->screenshot(path); });
    return ok;
}

bool DesktopBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!renderer_) return false;
    bool ok = false;
    onRenderThread([&] { ok = renderer_->readPixels(rgba, width, height); });
    return ok;
}

void DesktopBackend::finishFrames() {
    if (engine_ && thread_) thread_->finish(*engine_);
}

void DesktopBackend::onRenderThread(const std::function<void()>& fn) {
    if (thread_) thread_->run(fn);
    else fn();
}

void DesktopBackend::close() {
    if (engine_ && log_ && frames_ > kWarmUpFrames) {
        // Read by bench/StartupBench.cpp: the main thread's own cost of a frame, swap included.
        const long long n = frames_ - kWarmUpFrames;
        char line[200];
        std::snprintf(line, sizeof line, "Window: main thread %.3f ms CPU per frame over %lld frames, %.1f waits per frame",
                      cpuSeconds_ * 1000.0 / static_cast<double>(n), n, static_cast<double>(waits_) / static_cast<double>(n));
        log_->write(line);
    }
    if (engine_) {
        if (engine_->renderer() == activeRenderer()) engine_->setRenderer(nullptr);
        if (audio_ && engine_->audio() == audio_.get()) engine_->setAudio(nullptr);
        engine_->removeInputSource(window_.get());
        engine_ = nullptr;
    }
    audio_.reset();
    // GL objects go while the context still exists, on the thread it is current on.
    if (thread_) thread_->setRenderer(nullptr);
    onRenderThread([this] { renderer_.reset(); });
    if (thread_) thread_->stop();
    thread_.reset();
    window_.reset();
}

}  // namespace quellix::platform
