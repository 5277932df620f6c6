// Held gamepad buttons: one press however long they are held while repeating is off; on,
// a steady repeat after a short delay, for the buttons the game binds and the directional
// pad's arrow keys alike, but never for the back buttons or the fire buttons (which also
// confirm; the gun repeats a held fire itself).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/PadRepeat.h"
#include "platform/core/ScriptedInput.h"

using namespace quellix::platform;

namespace {

constexpr float kDt = 1.f / 72.f;

struct Held : ::testing::Test {
    Engine engine;
    ScriptedInput input;
    void SetUp() override { engine.addInputSource(&input); }
    const Input& in() { return engine.input(); }
    int late = 0;

    // Holds `b` for `seconds`, then lets go; the times (from the first) of the frames in
    // which `pressed` saw a press.
    template <class Pressed>
    std::vector<double> hold(PadButton b, double seconds, Pressed pressed) {
        std::vector<double> at;
        input.holdPad(b, true);
        double t = 0.0, first = -1.0;
        for (; t < seconds; t += kDt) {
            engine.runFrame(kDt);
            if (pressed()) {
                if (first < 0) first = t;
                at.push_back(t - first);
            }
        }
        input.holdPad(b, false);
        for (int i = 0; i < 3; ++i) {
            engine.runFrame(kDt);
            late += pressed() ? 1 : 0;  // a press after letting go
        }
        return at;
    }
};

TEST_F(Held, AHeldButtonPressesOnceOffAndRepeatsSteadilyOn) {
    struct Case {
        const char* what;
        PadButton button;
        bool repeat;
        int presses;  // in 1.2 s of holding
    };
    auto virtualPressed = [this](const char* name) { return [this, name] { return in().desktop.virtualPressed(name); }; };
    auto keyPressed = [this](int key) { return [this, key] { return in().desktop.keyPressed(key); }; };
    // Repeats at 0.4, 0.55, 0.7, 0.85, 1.0 and 1.15 s after the press.
    const Case cases[] = {
        {"switch (right shoulder), off", PadButton::RightShoulder, false, 1},
        {"switch (right shoulder), on", PadButton::RightShoulder, true, 7},
        {"mix (Y), on", PadButton::Y, true, 7},
        // Fire also confirms: it repeats in the gun, never as presses.
        {"fire (A), on", PadButton::A, true, 1},
        {"right trigger, on", PadButton::RightTrigger, true, 1},
        {"directional pad down, off", PadButton::DpadDown, false, 1},
        {"directional pad down, on", PadButton::DpadDown, true, 7},
        {"start (pause and back), on", PadButton::Start, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.input().pad.repeat = c.repeat;
        std::vector<double> at;
        if (c.button == PadButton::DpadDown) at = hold(c.button, 1.2, keyPressed(DesktopState::kKeyDown));
        else if (c.button == PadButton::Start) at = hold(c.button, 1.2, virtualPressed("Pause"));
        else if (c.button == PadButton::RightShoulder) at = hold(c.button, 1.2, virtualPressed("Switch"));
        else if (c.button == PadButton::Y) at = hold(c.button, 1.2, virtualPressed("Mix"));
        else at = hold(c.button, 1.2, virtualPressed("Fire1"));
        ASSERT_EQ(static_cast<int>(at.size()), c.presses);
        EXPECT_EQ(late, 0) << "a press after letting go";
        if (c.presses > 1) {
            EXPECT_NEAR(at[1], PadRepeat::kDelay, kDt);
            for (std::size_t i = 2; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], PadRepeat::kInterval, kDt);
        }
        for (int i = 0; i < 10; ++i) engine.runFrame(kDt);
    }
}

TEST_F(Held, TheDirectionalPadHoldsTheArrowKeysOnlyWhileItIsHeld) {
    input.holdPad(PadButton::DpadLeft, true);
    engine.runFrame(kDt);
    EXPECT_TRUE(in().desktop.keyPressed(DesktopState::kKeyLeft));
    engine.runFrame(kDt);
    EXPECT_TRUE(in().desktop.keyHeld(DesktopState::kKeyLeft));
    EXPECT_FALSE(in().desktop.keyPressed(DesktopState::kKeyLeft));
    EXPECT_FALSE(in().desktop.keyHeld(DesktopState::kKeyRight));
    input.holdPad(PadButton::DpadLeft, false);
    engine.runFrame(kDt);
    EXPECT_FALSE(in().desktop.keyHeld(DesktopState::kKeyLeft));

    // A key the keyboard holds stays held when the pad lets go of the same arrow.
    input.holdKey(DesktopState::kKeyUp, true);
    input.holdPad(PadButton::DpadUp, true);
    engine.runFrame(kDt);
    input.holdPad(PadButton::DpadUp, false);
    engine.runFrame(kDt);
    EXPECT_TRUE(in().desktop.keyHeld(DesktopState::kKeyUp));
}

TEST_F(Held, RepeatingTurnedOnDuringAHoldWaitsTheDelayInsteadOfFiringAtOnce) {
    input.holdPad(PadButton::X, true);
    int presses = 0;
    for (int i = 0; i < 72; ++i) {  // a second held with repeating off
        engine.runFrame(kDt);
        presses += in().desktop.virtualPressed("Switch") ? 1 : 0;
    }
    EXPECT_EQ(presses, 1);
    engine.input().pad.repeat = true;
    int frames = 0;
    while (!in().desktop.virtualPressed("Switch") && frames < 200) {
        engine.runFrame(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, PadRepeat::kDelay, 1.5 * kDt);
}

}  // namespace
