// A gamepad plugged into the window (SDL's virtual joystick, so its events are real SDL
// events): the left stick moves the pointer at the speed the player set, and a change
// applies in the very next frame; the directional pad and the right stick step as the
// arrow keys, and a held step repeats only while repeating is on.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/PadRepeat.h"
#include "platform/desktop/SdlWindow.h"

using namespace quellix::platform;

namespace {

constexpr float kDt = 1.f / 72.f;

class GamepadWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
        // A hidden window never has the focus; SDL hands gamepad input only to one that
        // has, unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        WindowOptions o;
        o.hidden = true;
        ASSERT_TRUE(window.open(o));
        engine.addInputSource(&window);
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_TRUE(pad);
        frames(3);
        ASSERT_TRUE(engine.log().contains("Window: gamepad connected"));
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        engine.removeInputSource(&window);
        window.close();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kDt);
    }
    // Frames with an arrow key pressed while `n` frames run.
    int arrowPresses(int key, int n) {
        int presses = 0;
        for (int i = 0; i < n; ++i) {
            engine.runFrame(kDt);
            presses += engine.input().desktop.keyPressed(key) ? 1 : 0;
        }
        return presses;
    }

    Engine engine;
    SdlWindow window{engine.log()};
    int index = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(GamepadWindowTest, TheStickMovesThePointerAsFastAsSetAndAChangeAppliesAtOnce) {
    DesktopState& d = engine.input().desktop;
    const Vec2 view = d.viewportSize;
    d.mousePosition = Vec2(view.x * 0.1f, view.y * 0.5f);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(1);
    // A quarter of a second at full tilt, at the usual speed, then at double.
    float x = d.mousePosition.x;
    frames(18);
    const float usual = d.mousePosition.x - x;
    EXPECT_NEAR(usual, 0.9f * view.y * 18.f * kDt, 2.f);
    engine.input().pad.pointerSpeed = 2.f;
    x = d.mousePosition.x;
    frames(1);
    EXPECT_NEAR(d.mousePosition.x - x, 2.f * usual / 18.f, 1.f) << "the new speed holds from the next frame";
    x = d.mousePosition.x;
    frames(17);
    EXPECT_NEAR(d.mousePosition.x - x, 2.f * usual * 17.f / 18.f, 3.f);
    EXPECT_FLOAT_EQ(d.mousePosition.y, view.y * 0.5f);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    x = d.mousePosition.x;
    frames(3);
    EXPECT_FLOAT_EQ(d.mousePosition.x, x);
}

TEST_F(GamepadWindowTest, TheDirectionalPadAndRightStickStepAsArrowsRepeatingOnlyWhenOn) {
    const int second = 72;
    // Off: one step however long it is held.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    EXPECT_EQ(arrowPresses(DesktopState::kKeyDown, second), 1);
    EXPECT_TRUE(engine.input().desktop.keyHeld(DesktopState::kKeyDown));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    frames(2);
    EXPECT_FALSE(engine.input().desktop.keyHeld(DesktopState::kKeyDown));

    // On: the step, then repeats after the delay at the steady rate.
    engine.input().pad.repeat = true;
    // Held 0.9 s: repeats at 0.4, 0.55, 0.7 and 0.85 s (clear of the frame the hold ends in).
    const int held = 65;
    const int repeats = static_cast<int>((held * kDt - PadRepeat::kDelay) / PadRepeat::kInterval) + 1;
    ASSERT_EQ(repeats, 4);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    EXPECT_EQ(arrowPresses(DesktopState::kKeyUp, held), 1 + repeats);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
    frames(2);

    // The right stick pushed well over to the right is the right arrow; a light push is nothing.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 9000);
    EXPECT_EQ(arrowPresses(DesktopState::kKeyRight, 10), 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 30000);
    EXPECT_EQ(arrowPresses(DesktopState::kKeyRight, held), 1 + repeats);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    frames(2);
    EXPECT_FALSE(engine.input().desktop.keyHeld(DesktopState::kKeyRight));
}

}  // namespace
