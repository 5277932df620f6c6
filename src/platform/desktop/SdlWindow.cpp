/*
 * Owns the SDL window, its OpenGL 3.3 core context and one gamepad, and turns SDL events into the
 * engine's Input. open() builds these in order and calls close() when a required step fails;
 * close() copes with whatever part exists. Once a frame poll() drains the event queue, applies a
 * fullscreen switch, then reads the gamepad's current state and merges both into input.desktop.
 * Sizes come from refreshSize(), which keeps the drawable size in pixels that poll() uses to scale
 * the mouse. swap(), setVsync() and the context calls act on the calling thread's GL context.
 */
#include "platform/desktop/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace quellix::platform {

namespace {


// Maps an SDL key to the index used in keysPressed and keysHeld, or -1 for a key the game does not
// track. Printable ASCII keeps its own code, so the A key gives 97, and left and right modifiers
// share one index. SDL's arrow and function keys have codes far above ASCII, so the range tests do
// not catch them.
int keyCode(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<int>(k);
    if (k >= 32 && k < 127) return static_cast<int>(k);
    switch (k) {
        case SDLK_RETURN: case SDLK_KP_ENTER: return '\r';
        case SDLK_TAB: return '\t';
        case SDLK_BACKSPACE: return '\b';
        case SDLK_ESCAPE: return 27;
        case SDLK_UP: return DesktopState::kKeyUp;
        case SDLK_DOWN: return DesktopState::kKeyDown;
        case SDLK_LEFT: return DesktopState::kKeyLeft;
        case SDLK_RIGHT: return DesktopState::kKeyRight;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return DesktopState::kKeyShift;
        case SDLK_LCTRL: case SDLK_RCTRL: return DesktopState::kKeyCtrl;
        case SDLK_LALT: case SDLK_RALT: return DesktopState::kKeyAlt;
        default: break;
    }
    // SDL numbers F1 to F12 consecutively, so F11 becomes kKeyF1 + 10, the value poll() tests for
    // the fullscreen switch.
    if (k >= SDLK_F1 && k <= SDLK_F12) return DesktopState::kKeyF1 + static_cast<int>(k - SDLK_F1);
    return -1;
}

// Count stands for a button without an equivalent; poll() must test for it before using the result
// as an index.
PadButton padButtonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::Count;
    }
}

}  // namespace

SdlWindow::SdlWindow(Log& log) : log_(log) {}

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::open(const WindowOptions& o) {
    // A second call keeps the existing window and ignores the new options.
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_.write(std::string("Window: no display (") + SDL_GetError() + ")");
        return false;
    }
    sdlInit_ = true;
    // Gamepads are optional; a failure here only means no gamepad.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log_.write(std::string("Window: no gamepad support (") + SDL_GetError() + ")");
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into our own multisampled buffer; the window needs no depth or samples.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Width and height are raised to at least 64, so a zero or negative request still gives a
    // usable window.
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(o.width, 64),
                               std::max(o.height, 64), flags);
    if (!window_) {
        log_.write(std::string("Window: cannot create the window (") + SDL_GetError() + ")");
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log_.write(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy reports ten times the major version plus the minor: 3.3 gives 33, and 3.2 gives 32 and
    // is refused. It needs a current context, hence the call just before.
    if (epoxy_gl_version() < 33) {
        log_.write("Window: OpenGL " + std::to_string(epoxy_gl_version()) + " is too old (3.3 needed)");
        close();
        return false;
    }
    setVsync(o.vsync);
    fullscreen_ = o.fullscreen;
    // Show the backdrop color at once: the first real frame needs its shaders compiled,
    // and a window should never sit there showing garbage meanwhile.
    glClearColor(4.f / 255.f, 6.f / 255.f, 15.f / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    const GLubyte* name = glGetString(GL_RENDERER);
    glRenderer_ = name ? reinterpret_cast<const char*>(name) : "unknown";
    refreshSize();
    // Takes the first joystick that SDL knows as a game controller and stops at the first one that
    // opens; others are left alone.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
    return true;
}

// Releases in the reverse order of open(): the context goes before its window, and SDL's
// subsystems last. Each member is cleared, so a second call, such as the destructor's after a
// failed open(), does nothing.
void SdlWindow::close() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    sdlInit_ = false;
}

void SdlWindow::refreshSize() {
    if (!window_) return;
    // The display's rate, seen again whenever the window changes (it may have moved).
    SDL_DisplayMode mode{};
    // 0 means the rate is unknown, either because the query failed or because the display does not
    // report one.
    refreshRate_ = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 0;
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void SdlWindow::setFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // The desktop kind of fullscreen keeps the display's mode and stretches the window over it. On
    // failure fullscreen_ keeps its old value, so the next toggle tries the same switch again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_.write(std::string("Window: cannot switch fullscreen (") + SDL_GetError() + ")");
        return;
    }
    fullscreen_ = on;
    refreshSize();
}

// The interval belongs to the context current on the calling thread. vsync_ records whether SDL
// accepted one of the synced modes, not what was asked for.
void SdlWindow::setVsync(bool on) {
    if (on) {
        // Adaptive vsync first, so a slow frame tears instead of halving the rate.
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
    }
}

void SdlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

bool SdlWindow::makeContextCurrent() {
    if (!window_ || !context_) return false;
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        log_.write(std::string("Window: cannot make the GL context current (") + SDL_GetError() + ")");
        return false;
    }
    return true;
}

void SdlWindow::releaseContext() {
    // Unbinds whatever context the calling thread has; another thread can make it current only
    // after this.
    if (window_) SDL_GL_MakeCurrent(window_, nullptr);
}

void SdlWindow::poll(Input& input, double time) {
    DesktopState& d = input.desktop;
    if (!window_) {
        d.present = false;
        return;
    }
    d.present = true;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    // SDL gives mouse positions in window units, while the game works in drawable pixels. On a
    // high-DPI display with a window 800 wide and a drawable 1600 wide, sx is 2 and a mouse x of
    // 100 becomes 200.
    const float sx = winW > 0 ? static_cast<float>(width_) / static_cast<float>(winW) : 1.f;
    const float sy = winH > 0 ? static_cast<float>(height_) / static_cast<float>(winH) : 1.f;
    float wheel = 0.f;
    bool fullscreenToggle = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                    e.window.event == SDL_WINDOWEVENT_MOVED)
                    refreshSize();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                // Losing focus is passed on only when the owner has asked for it through
                // reportsFocus.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && reportsFocus) input.focusLost = true;
                break;
            case SDL_MOUSEMOTION:
                d.mousePosition = Vec2(static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = -1;
                if (e.button.button == SDL_BUTTON_LEFT) b = 0;
                else if (e.button.button == SDL_BUTTON_RIGHT) b = 1;
                else if (e.button.button == SDL_BUTTON_MIDDLE) b = 2;
                // The position is taken from the click itself, so a press counts where it happened
                // even without a motion event before it.
                d.mousePosition = Vec2(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy);
                if (b < 0) break;
                const auto i = static_cast<std::size_t>(b);
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    // Pressed and released are separate flags, so a click that begins and ends
                    // between two polls leaves both set while buttonHeld is false.
                    d.buttonPressed[i] = true;
                    d.buttonHeld[i] = true;
                } else {
                    d.buttonReleased[i] = true;
                    d.buttonHeld[i] = false;
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                // A flipped wheel reports the opposite sign, so it is negated to give the same
                // direction on either setting.
                wheel += static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const int k = keyCode(e.key.keysym.sym);
                if (k < 0) break;
                const auto i = static_cast<std::size_t>(k);
                if (e.type == SDL_KEYDOWN) {
                    // The system's key repeat keeps a key held but does not count as a new press;
                    // otherwise holding Escape would go back again and again.
                    if (!e.key.repeat) d.keysPressed[i] = true;
                    d.keysHeld[i] = true;
                    if (!e.key.repeat && k == 27) d.backPressed = true;
                    if (!e.key.repeat && k == DesktopState::kKeyF1 + 10) fullscreenToggle = true;
                } else {
                    d.keysHeld[i] = false;
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (!pad_) {
                    // For an added device SDL gives a device index, which is what opening takes.
                    // The check for an open pad also drops the event SDL sends for the one open()
                    // already took.
                    pad_ = SDL_GameControllerOpen(e.cdevice.which);
                    const char* name = pad_ ? SDL_GameControllerName(pad_) : nullptr;
                    if (pad_) log_.write(std::string("Window: gamepad connected (") + (name ? name : "unnamed") + ")");
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // For a removed device the same field is an instance id, so it is compared with
                // the open pad's id; unplugging another controller changes nothing.
                if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                    SDL_GameControllerClose(pad_);
                    pad_ = nullptr;
                    log_.write("Window: gamepad disconnected");
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN: {
                // Back and Start both pause a level (and go back in the menus).
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                    d.backPressed = true;
                // A tap shorter than a frame is seen here even when the state below
                // has let go of it again.
                const PadButton pb = padButtonOf(e.cbutton.button);
                if (pb != PadButton::Count) padTaps_[static_cast<std::size_t>(pb)] = true;
                break;
            }
            default: break;
        }
    }
    // Done after the queue is drained, so two F11 presses in one poll switch once. setFullscreen()
    // refreshes the size, and viewportSize below already has the new one.
    if (fullscreenToggle) {
        setFullscreen(!fullscreen_);
        d.fullscreenToggled = true;
    }
    // quit_ is not reset here, so the request is repeated at each later poll.
    if (quit_) d.quitRequested = true;
    d.scroll += wheel;
    d.viewportSize = Vec2(static_cast<float>(std::max(width_, 1)), static_cast<float>(std::max(height_, 1)));

    // Gamepad: the left stick drives the pointer, so menus and aiming work without a mouse.
    const float dt = static_cast<float>(std::clamp(time - lastPoll_, 0.0, 0.1));
    lastPoll_ = time;
    auto padButton = [this](SDL_GameControllerButton b) { return pad_ && SDL_GameControllerGetButton(pad_, b) != 0; };
    if (pad_) {
        auto axis = [this](SDL_GameControllerAxis a) {
            const float v = static_cast<float>(SDL_GameControllerGetAxis(pad_, a)) / 32767.f;
            return std::fabs(v) < 0.15f ? 0.f : v;  // dead zone
        };
        const Vec2 stick(axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY));
        if (stick != Vec2(0.f)) {
            // Pixels per second at full tilt, as fast as the player set it.
            const float speed = 0.9f * d.viewportSize.y * std::max(input.pad.pointerSpeed, 0.f);
            d.mousePosition = glm::clamp(d.mousePosition + stick * speed * dt, Vec2(0.f), d.viewportSize);
        }
    }
    const bool trigger = pad_ && SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 16000;
    // The trigger is an axis without button events, so a press is found by comparing with the last
    // poll: true only in the poll where it passes 16000, about half its travel.
    const bool triggerPressed = trigger && !triggerHeld_;
    triggerHeld_ = trigger;

    // The position in this list is used as the index into padHeld, so the order must match the
    // first six values of PadButton.
    static constexpr SDL_GameControllerButton kPad[] = {
        SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
    auto& held = d.padHeld;
    for (std::size_t b = 0; b < std::size(kPad); ++b) held[b] = held[b] || padButton(kPad[b]);
    // poll() only adds to padHeld and does not clear it; a release shows once the array has been
    // reset outside this function.
    auto hold = [&held](PadButton b, bool on) { held[static_cast<std::size_t>(b)] = held[static_cast<std::size_t>(b)] || on; };
    hold(PadButton::RightTrigger, trigger);
    hold(PadButton::Start, padButton(SDL_CONTROLLER_BUTTON_START));
    hold(PadButton::Back, padButton(SDL_CONTROLLER_BUTTON_BACK));
    // The right stick, pushed well over to one side, steps as the directional pad does
    // (the left one is the pointer's), so menus can be walked with either.
    const float rx = pad_ ? static_cast<float>(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTX)) / 32767.f : 0.f;
    const float ry = pad_ ? static_cast<float>(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTY)) / 32767.f : 0.f;
    // Only the stronger axis counts, so a diagonal push gives one direction: rx 0.8 with ry -0.7
    // is right alone. A tie goes to the horizontal.
    const bool across = std::fabs(rx) >= std::fabs(ry);
    constexpr float kStep = 0.6f;
    // Ordered up, down, left, right; SDL's vertical axis grows downwards, so up is negative.
    const std::array<bool, 4> stick = {!across && ry < -kStep, !across && ry > kStep, across && rx < -kStep, across && rx > kStep};
    const std::array<bool, 4> wasStick = stickDir_;
    stickDir_ = stick;
    hold(PadButton::DpadUp, padButton(SDL_CONTROLLER_BUTTON_DPAD_UP) || stick[0]);
    hold(PadButton::DpadDown, padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || stick[1]);
    hold(PadButton::DpadLeft, padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || stick[2]);
    hold(PadButton::DpadRight, padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || stick[3]);
    // Only a newly entered direction is a tap, so holding the stick over does not step repeatedly.
    // Adding i to DpadUp relies on PadButton listing up, down, left and right in a row.
    for (std::size_t i = 0; i < 4; ++i)
        if (stick[i] && !wasStick[i]) padTaps_[static_cast<std::size_t>(PadButton::DpadUp) + i] = true;
    if (triggerPressed) padTaps_[static_cast<std::size_t>(PadButton::RightTrigger)] = true;
    // Gathers button events, stick steps and the trigger into the presses for this frame, then
    // empties padTaps_ so that none is reported twice.
    for (std::size_t b = 0; b < padTaps_.size(); ++b) d.padPressed[b] = d.padPressed[b] || padTaps_[b];
    padTaps_ = {};
}

}  // namespace quellix::platform
