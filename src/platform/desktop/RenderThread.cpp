/*
 * Passes frames and tasks from the game's thread to a worker through one mutex-guarded slot for
 * each, frameEngine_ and task_. Both sides count: the caller takes a number from framesAsked_ or
 * tasksAsked_ and sleeps until scenesRead_ or tasksDone_ reaches it. The window's GL context is
 * current on one thread at a time, so start() and stop() release it on one side before the other
 * takes it.
 */
#include "platform/desktop/RenderThread.h"

#include <SDL2/SDL.h>

#include <pthread.h>

#include <chrono>
#include <future>

#include "platform/core/Engine.h"
#include "platform/desktop/FramePresenter.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/core/Log.h"
#include "platform/desktop/SdlWindow.h"

namespace quellix::platform {

RenderThread::RenderThread(SdlWindow& window, Log& log) : window_(window), log_(log) {}

// The window must still exist here, as stop() takes its context back; a std::thread destroyed
// while joinable would end the program.
RenderThread::~RenderThread() { stop(); }

bool RenderThread::start() {
    if (running()) return true;
    window_.releaseContext();
    std::promise<bool> took;
    std::future<bool> tookResult = took.get_future();
    stopping_ = false;
    worker_ = std::thread([this, took = std::move(took)]() mutable {
        pthread_setname_np(pthread_self(), "quellix-render");
        // The result is sent before loop(), which does not return until stop() is called.
        const bool ok = window_.makeContextCurrent();
        took.set_value(ok);
        if (ok) loop();
    });
    // After the join running() is false again, so render() does nothing and run() calls its
    // function directly.
    if (!tookResult.get()) {
        worker_.join();
        window_.makeContextCurrent();
        log_.write("Renderer: no render thread; the game's thread draws the frames");
        return false;
    }
    return true;
}

void RenderThread::stop() {
    if (!running()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // loop() looks at stopping_ last, so a frame or task already asked for is still carried out
    // before the join returns.
    work_.notify_one();
    worker_.join();
    window_.makeContextCurrent();
}

void RenderThread::setRenderer(GlRenderer* renderer) {
    // Between frames, so never while the render thread uses the old one.
    run([this, renderer] { renderer_ = renderer; });
}

void RenderThread::setPresenter(FramePresenter* presenter) {
    run([this, presenter] { presenter_ = presenter; });
}

void RenderThread::render(Engine& engine) {
    if (!running()) return;
    const auto begin = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    frameEngine_ = &engine;
    frameWidth_ = window_.drawableWidth();
    frameHeight_ = window_.drawableHeight();
    frameScale_ = sceneScale;
    // With four frames asked for so far this one is number 5, and the wait ends once scenesRead_
    // is 5.
    const std::uint64_t asked = ++framesAsked_;
    work_.notify_one();
    // The scene is the render thread's until it has read it.
    done_.wait(lock, [&] { return scenesRead_ >= asked; });
    lock.unlock();
    lastWaitMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Only a pointer to fn is stored, which is sound because the caller stays here until it has run. A
// task must not call run() itself: it would wait for its own slot to empty.
void RenderThread::run(const std::function<void()>& fn) {
    if (!running()) {
        fn();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // One task at a time; a frame asked for before it is drawn first.
    done_.wait(lock, [&] { return task_ == nullptr; });
    task_ = &fn;
    const std::uint64_t asked = ++tasksAsked_;
    work_.notify_one();
    done_.wait(lock, [&] { return tasksDone_ >= asked; });
}

void RenderThread::finish(Engine& engine) {
    run([this, &engine] {
        if (renderer_) renderer_->publishStats(engine.renderWorld());
    });
}

void RenderThread::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return frameEngine_ || task_ || stopping_; });
        if (frameEngine_) {
            Engine& engine = *frameEngine_;
            const int w = frameWidth_, h = frameHeight_;
            const float scale = frameScale_;
            // Emptied before the scene is read, because render() may post the next frame while
            // this one is still being drawn.
            frameEngine_ = nullptr;
            lock.unlock();
            frame(engine, w, h, scale);
            lock.lock();
            continue;
        }
        if (task_) {
            const std::function<void()>& fn = *task_;
            lock.unlock();
            fn();
            lock.lock();
            // The slot stays taken while fn runs unlocked, which keeps a second caller waiting in
            // run().
            task_ = nullptr;
            ++tasksDone_;
            done_.notify_all();
            continue;
        }
        break;  // stopping, nothing left to do
    }
    lock.unlock();
    window_.releaseContext();
}

void RenderThread::frame(Engine& engine, int width, int height, float scale) {
    const bool draw = presenter_ ? presenter_->beginFrame() : true;
    if (renderer_ && draw) {
        // The last frame's figures, then this frame's scene, while the game's thread waits.
        renderer_->publishStats(engine.renderWorld());
        renderer_->setWindowSize(width, height);
        renderer_->sceneScale = scale;
        renderer_->prepare(engine);
    }
    {
        // Counted even when nothing is drawn, or render() would wait forever. From here on the
        // engine belongs to the game's thread again.
        const std::lock_guard<std::mutex> lock(mutex_);
        ++scenesRead_;
    }
    done_.notify_all();
    if (renderer_ && draw) renderer_->submit();
    if (presenter_) presenter_->endFrame(draw);
    const auto swapBegin = std::chrono::steady_clock::now();
    window_.swap();
    lastSwapMs_.store(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - swapBegin).count(),
                      std::memory_order_relaxed);
    if (firstPresented_.load(std::memory_order_relaxed) == 0)
        firstPresented_.store(SDL_GetPerformanceCounter(), std::memory_order_release);
}

}  // namespace quellix::platform
