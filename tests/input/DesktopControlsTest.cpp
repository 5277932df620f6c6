// Desktop play: the right button or the wheel turns the gun, Space pulls the chain.
#include <gtest/gtest.h>

#include "input/csClick.h"
#include "input/csDesktopControls.h"
#include "model/_Color.h"
#include "support/ChainScene.h"

using quellix::_Color;
using quellix::testing::ChainScene;

namespace {

TEST(DesktopControlsTest, RightButtonTurnsTheGunAndSpacePulls) {
    ChainScene s(1);
    auto* track = s.straightTrack();
    s.lay(track, {1, 2, 3, 1});
    auto* clickObj = s.engine.createObject("Click");
    auto* click = clickObj->addComponent<quellix::csClick>();
    click->Headset_Control = false;
    clickObj->addComponent<quellix::csDesktopControls>();
    s.run(0.2f);
    ASSERT_EQ(click->cShoot, _Color::Zolta);
    s.input.pressMouse(quellix::platform::MouseButton::Right);
    s.frame();
    s.input.releaseMouse(quellix::platform::MouseButton::Right);
    s.frame();
    EXPECT_EQ(click->cShoot, _Color::Plava);

    // Holding the pull key: the window backend reports it as the held "Pull" button.
    s.engine.input().desktop.virtualButtonsHeld[6] = true;
    s.frame();
    EXPECT_GT(track->hold_time, 0.f);
}

}  // namespace
