// The scripted input source: presses last exactly one frame, holds until released, and
// an aimed controller's forward passes through its target.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/ScriptedInput.h"

using namespace quellix::platform;

namespace {

// Feeds commands through a ScriptedInput and checks what the engine's Input shows afterwards.
// Commands given between frames take effect in the next frame(), so a test issues them, runs a
// frame and then reads in(). SetUp registers the source with the engine, without which no command
// would arrive.
struct Scripted : ::testing::Test {
    Engine engine;
    ScriptedInput input;
    void SetUp() override { engine.addInputSource(&input); }
    const Input& in() { return engine.input(); }
    void frame() { engine.runFrame(0.02f); }
};

}  // namespace

TEST_F(Scripted, PressesLastOneFrameAndHoldsUntilReleased) {
    input.pressTrigger();
    input.holdTouchpad(true);
    input.pressBack();
    frame();
    EXPECT_TRUE(in().vr.triggerPressed);
    EXPECT_TRUE(in().vr.triggerHeld);
    EXPECT_TRUE(in().vr.touchpadPressed);
    EXPECT_TRUE(in().vr.touchpadHeld);
    EXPECT_TRUE(in().vr.backPressed);
    // The trigger was pressed, not held, so both of its flags drop here, while the touchpad loses
    // Pressed but keeps Held until it is let go.
    frame();
    EXPECT_FALSE(in().vr.triggerPressed);
    EXPECT_FALSE(in().vr.triggerHeld);
    EXPECT_FALSE(in().vr.touchpadPressed);
    EXPECT_TRUE(in().vr.touchpadHeld);
    EXPECT_FALSE(in().vr.backPressed);
    input.holdTouchpad(false);
    frame();
    EXPECT_FALSE(in().vr.touchpadHeld);
}

TEST_F(Scripted, MouseClickPressesThenReleasesInTheNextFrame) {
    input.moveMouse(Vec2(100.f, 50.f));
    input.clickMouse(MouseButton::Left);
    frame();
    EXPECT_TRUE(in().desktop.buttonPressed[0]);
    EXPECT_TRUE(in().desktop.buttonHeld[0]);
    EXPECT_FALSE(in().desktop.buttonReleased[0]);
    EXPECT_EQ(in().desktop.mousePosition, Vec2(100.f, 50.f));
    // The click needs no release call: this second frame delivers the release, and the third one
    // clears the Released flag.
    frame();
    EXPECT_FALSE(in().desktop.buttonPressed[0]);
    EXPECT_FALSE(in().desktop.buttonHeld[0]);
    EXPECT_TRUE(in().desktop.buttonReleased[0]);
    frame();
    EXPECT_FALSE(in().desktop.buttonReleased[0]);
    input.releaseMouse(MouseButton::Right);  // never pressed: nothing to release
    frame();
    EXPECT_FALSE(in().desktop.buttonReleased[1]);
}

TEST_F(Scripted, AimedControllerPointsThroughTheTarget) {
    struct Case {
        Vec3 from, target;
        Quat parent;
    };
    for (const Case& c : {Case{Vec3(0.f), Vec3(0.f, 0.f, 10.f), kIdentity},
                          Case{Vec3(0.25f, -0.3f, 0.f), Vec3(-12.f, 6.f, 40.f), kIdentity},
                          Case{Vec3(1.f, 2.f, 3.f), Vec3(1.f, 30.f, 3.5f), EulerDegrees(0.f, 90.f, 0.f)}}) {
        input.aimAt(c.from, c.target, c.parent);
        frame();
        // The reported rotation is relative to the parent, so the parent's rotation is applied to
        // get the world direction. Both vectors in the dot product have length 1, so a result
        // within 1e-5 of 1 means an aim less than about 0.3 degrees off.
        const Vec3 forward = c.parent * (in().vr.rightRotation * kForward);
        EXPECT_NEAR(glm::dot(forward, glm::normalize(c.target - c.from)), 1.f, 1e-5f);
        EXPECT_EQ(in().vr.leftRotation, in().vr.rightRotation);
    }
}

TEST_F(Scripted, DisconnectedControllerReportsNoType) {
    frame();
    EXPECT_TRUE(in().vr.connected);
    EXPECT_FALSE(in().vr.controllerType.empty());
    input.setConnected(false);
    input.setDominantHand(Hand::Left);
    frame();
    EXPECT_FALSE(in().vr.connected);
    EXPECT_TRUE(in().vr.controllerType.empty());
    // The dominant hand is still passed on while the controller is disconnected.
    EXPECT_EQ(in().vr.dominantHand, Hand::Left);
}
