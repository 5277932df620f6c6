#pragma once
// Everything the desktop game needs around the engine, in one object for the app: the
// SDL window with its input, the GL renderer and the OpenAL audio, wired into an Engine.
//
//   DesktopBackend desktop;
//   if (!desktop.open(options, engine, engine.log())) { /* fall back or exit */ }
//   while (desktop.pump()) {}
//
// pump() runs one frame: the engine's frame with the real elapsed time (input is polled
// inside it, first; rendering and audio in its step 7), then the buffer swap, then a wait
// so frames are at least 1 / Time::targetFrameRate apart when a cap is set. It returns
// false once the window was closed. With WindowOptions::renderThread the GL work and the
// swap run on a RenderThread while the next frame's engine work goes on (RenderThread.h);
// otherwise on the calling thread. Once the first frame was swapped it logs "Window:
// first frame presented" once; close() logs the main thread's CPU time per frame (the
// first 30 frames, still compiling shaders, left out). close() (or the destructor)
// unhooks everything from the engine, so the engine may outlive the backend.
//
// With WindowOptions::adaptiveResolution a ResolutionGovernor watches the frame times
// and draws the scene smaller while they run over budget (1/60 s, or longer for a lower
// Time::targetFrameRate or a synced display of a lower refresh rate), logging each change.
//
// With a render thread, the GL renderer is the render thread's: renderer() is for its
// settings (viewProvider) between frames; pixels are read through readPixels() here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/ResolutionGovernor.h"
#include "platform/desktop/WindowOptions.h"
#include "platform/core/DisplayControl.h"

namespace quellix::platform {

class Engine;
class GlRenderer;
class Log;
class OpenAlAudio;
class RenderThread;
class Renderer;
class SdlWindow;

class DesktopBackend : public DisplayControl {
public:
    DesktopBackend();
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // false (with log lines saying why) when no window or GL 3.3 context can be had;
    // audio never makes it fail.
    bool open(const WindowOptions& options, Engine& engine, Log& log);
    bool pump();
    // Writes the last finished frame as PNG; false and a log line on failure. Needs the
    // window opened with WindowOptions::keepFrames (as for --screenshot).
    bool screenshot(const std::string& path);
    // The window's last finished frame, rows top to bottom (as GlRenderer::readPixels).
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Waits until the frames asked for so far are drawn, and puts the last one's figures
    // into the engine's RenderWorld::stats (a render thread publishes them a frame late).
    void finishFrames();
    void close();
    bool isOpen() const { return engine_ != nullptr; }

    SdlWindow* window() const { return window_.get(); }
    GlRenderer* renderer() const { return renderer_.get(); }
    OpenAlAudio* audio() const { return audio_.get(); }
    RenderThread* renderThread() const { return thread_.get(); }
    // Wall-clock seconds of the last pump (frame, swap and wait).
    double lastFrameSeconds() const { return lastFrame_; }
    // The fraction of the window's size the scene is drawn at, from the next frame on
    // (GlRenderer::sceneScale). The governor sets it with adaptiveResolution.
    float sceneScale() const { return sceneScale_; }
    void setSceneScale(float scale);

    // The settings screen's display page (DisplayControl), between frames.
    void setFullscreen(bool on) override;
    void setVsync(bool on) override;
    void setAdaptiveResolution(bool on) override;

private:
    // Logs the first-frame line once the first frame's swap has happened (counter: when).
    void notePresented(std::uint64_t counter);
    // Feeds the last frame's time to the governor and passes on a new scene scale.
    void adaptScene();
    Renderer* activeRenderer() const;
    // Runs fn where the GL context is current (the render thread's, or here), and waits.
    void onRenderThread(const std::function<void()>& fn);

    Engine* engine_ = nullptr;
    Log* log_ = nullptr;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<RenderThread> thread_;  // declared before the renderer: it outlives it
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<OpenAlAudio> audio_;
    std::uint64_t last_ = 0, opened_ = 0;
    double lastFrame_ = 0.0;
    bool adaptive_ = false;
    float sceneScale_ = 1.f;
    ResolutionGovernor governor_;
    bool presented_ = false;
    int seenLoads_ = -1;         // scene loads seen so far (-1 before the first frame)
    bool firstOfScene_ = false;  // this frame is the first of a scene loaded while open
    long long frames_ = 0;
    double cpuSeconds_ = 0.0;  // main-thread CPU of the frames after the warm-up
    long long waits_ = 0;      // and the times it waited in them
};

}  // namespace quellix::platform
