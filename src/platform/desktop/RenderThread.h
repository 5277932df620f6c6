#pragma once
// Runs the GL renderer and the buffer swap on a thread of their own, so that the game's
// thread spends a frame on the engine alone.
//
// The engine calls render() in its rendering step as with any renderer. render() hands
// the frame to the render thread and waits only while that thread reads the scene
// (GlRenderer::prepare); it returns as soon as the scene is read, and the GL work and
// the swap (GlRenderer::submit, SdlWindow::swap) run while the game's thread goes on
// with the next frame. So one frame is in flight at most: the next render() waits for
// it before its own scene is read, which also paces the game to the display.
//
// The GL context lives on the render thread from start() to stop(); everything else
// that touches GL (making and destroying the renderer, reading pixels) goes through
// run(). The frame's figures reach RenderWorld::stats when the next frame is read, or
// at once through finish().
//
//   RenderThread thread(window, log);
//   if (thread.start()) thread.run([&] { renderer = std::make_unique<GlRenderer>(log); renderer->init(); });
//   thread.setRenderer(renderer.get());
//   engine.setRenderer(&thread);
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/Renderer.h"

namespace quellix::platform {

class Engine;
class FramePresenter;
class GlRenderer;
class Log;
class SdlWindow;

class RenderThread : public Renderer {
public:
    RenderThread(SdlWindow& window, Log& log);
    ~RenderThread() override;
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Moves the window's GL context (current on the calling thread) onto a new render
    // thread. false, with a log line and the context left where it was, when it cannot.
    bool start();
    // Finishes the frame in flight and hands the context back to the calling thread.
    void stop();
    bool running() const { return worker_.joinable(); }

    // The renderer the frames go to (null: frames only swap). Set between frames.
    void setRenderer(GlRenderer* renderer);
    // Frames also go to this presenter (null: the window alone). Set between frames.
    void setPresenter(FramePresenter* presenter);
    // GlRenderer::sceneScale for the frames asked for from now on (the game's thread's).
    float sceneScale = 1.f;
    void render(Engine& engine) override;
    // Runs fn on the render thread once the frame in flight is done, and waits for it.
    void run(const std::function<void()>& fn);
    // Waits for the frame in flight and puts its figures into the engine's stats.
    void finish(Engine& engine);

    // SDL performance counter at the end of the first swap; 0 before it.
    std::uint64_t firstPresented() const { return firstPresented_.load(std::memory_order_acquire); }
    // Milliseconds the last render() waited for the render thread, and the last swap took.
    double lastWaitMs() const { return lastWaitMs_; }
    double lastSwapMs() const { return lastSwapMs_.load(std::memory_order_relaxed); }

private:
    void loop();
    void frame(Engine& engine, int width, int height, float scale);

    SdlWindow& window_;
    Log& log_;
    GlRenderer* renderer_ = nullptr;
    FramePresenter* presenter_ = nullptr;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable work_;  // the render thread waits here for a frame or a task
    std::condition_variable done_;  // the game's thread waits here
    // Guarded by mutex_:
    Engine* frameEngine_ = nullptr;  // a frame asked for and not yet picked up
    int frameWidth_ = 0, frameHeight_ = 0;
    float frameScale_ = 1.f;
    std::uint64_t framesAsked_ = 0, scenesRead_ = 0;
    const std::function<void()>* task_ = nullptr;
    std::uint64_t tasksAsked_ = 0, tasksDone_ = 0;
    bool stopping_ = false;

    std::atomic<std::uint64_t> firstPresented_{0};
    std::atomic<double> lastSwapMs_{0.0};
    double lastWaitMs_ = 0.0;
};

}  // namespace quellix::platform
