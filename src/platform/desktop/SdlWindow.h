#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, and the input source that
// turns its events into the frame's DesktopState.
//
// poll() runs in the frame's input step (Engine.h step 1): it drains SDL's event queue,
// so mouse, keys, gamepad, resize and close are seen once per frame, in order. F11
// toggles fullscreen there; Escape is the back button (backPressed).
//
// Virtual buttons: "Fire1" left mouse / gamepad A / right trigger; "Fire2" right mouse /
// gamepad X; "ColorNext" E, wheel down, gamepad RB; "ColorPrev" Q, wheel up, gamepad LB;
// "Submit" Enter / gamepad A; "Cancel" Escape, Backspace / gamepad B; "Pull" Shift /
// gamepad LB; "Pause" P / gamepad Start; "Shoot" F / gamepad A / right trigger; "Mix"
// Space / gamepad Y or B; "Switch" E, Tab / gamepad RB or X. The gamepad's left stick
// moves the pointer (at Input::pad's speed), its directional pad (and the right stick,
// pushed over) is the arrow keys; Back
// and Start are the back button. A gamepad plugged in while the
// game runs is taken when none is open, and one pulled out is let go.
#include <array>
#include <string>

#include "platform/core/Input.h"
#include "platform/desktop/WindowOptions.h"

struct SDL_Window;
struct _SDL_GameController;

namespace quellix::platform {

class Log;

class SdlWindow : public InputSource {
public:
    explicit SdlWindow(Log& log);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window and makes its GL context current. false (and a log line saying
    // why) when there is no display or no OpenGL 3.3 core context.
    bool open(const WindowOptions& options);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    void poll(Input& input, double time) override;
    // Presents the frame; from the thread the GL context is current on.
    void swap();
    // The GL context moves between threads: release it on the one that has it, then make
    // it current on the other. false (and a log line) when the driver refuses.
    bool makeContextCurrent();
    void releaseContext();

    // Whether the window losing focus counts as the player's focus going (Input::focusLost).
    // Off for a window that only mirrors a headset: the player is not looking at it.
    bool reportsFocus = true;

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    int drawableWidth() const { return width_; }
    int drawableHeight() const { return height_; }
    bool quitRequested() const { return quit_; }
    const std::string& glRendererName() const { return glRenderer_; }
    // Refresh rate of the display the window is on, in Hz; 0 when it is not known.
    int refreshRate() const { return refreshRate_; }
    // Whether the swap waits for the display (WindowOptions::vsync, when the driver took it).
    bool vsync() const { return vsync_; }
    // Where the GL context is current (the render thread, when there is one).
    void setVsync(bool on);

private:
    void refreshSize();

    Log& log_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    _SDL_GameController* pad_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    int refreshRate_ = 0;
    bool quit_ = false;
    bool sdlInit_ = false;
    int width_ = 0, height_ = 0;
    double lastPoll_ = 0.0;
    bool triggerHeld_ = false;
    std::array<bool, DesktopState::kPadCount> padTaps_{};  // pad buttons pressed since the last frame
    std::array<bool, 4> stickDir_{};  // the right stick's steps held last frame (up, down, left, right)
    std::string glRenderer_;
};

}  // namespace quellix::platform
