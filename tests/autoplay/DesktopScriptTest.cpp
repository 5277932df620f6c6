// A desktop game driven by an input script: the gun's named inputs, a gamepad button and
// a swipe reach the gun through the scripted mouse, keys and pad, as a player's would.
#include <gtest/gtest.h>

#include "autoplay/InputScript.h"
#include "autoplay/InputScriptRunner.h"
#include "input/csShoot.h"
#include "input/mobile_fps_camera.h"
#include "model/_Color.h"
#include "support/LevelScene.h"

using namespace quellix;
using quellix::testing::LevelScene;

namespace {

TEST(DesktopScriptTest, SwitchSwipeMixPadAndArrowKeyReachTheGun) {
    InputScript script;
    std::string err;
    ASSERT_TRUE(script.parse("at 0.5 switch\n"
                             "at 1 swipe down\n"   // a drag down mixes
                             "at 2 pad x\n"        // X switches
                             "at 3 key left\n",    // the view turns left
                             err))
        << err;
    LevelScene s(R"({"Level_type":1,"Level_Number":3,"Path_ID":2,"use_Gate":true,"Gate_All":45})", true, false, {},
                 script.desktop());
    InputScriptRunner runner(s.engine(), std::move(script));
    s.engine().addInputSource(&runner);
    const auto at = [&](double t) {
        while (s.engine().time().timeSinceLevelLoad() < t) s.engine().runFrame(1.f / 72.f);
    };
    at(0.9);
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Plava);
    EXPECT_EQ(csShoot::Next_Color, _Color::Crvena);
    at(1.6);
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Violetova);  // blue and red
    EXPECT_EQ(csShoot::Next_Color, _Color::Zolta);
    at(2.5);
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Zolta);
    EXPECT_EQ(csShoot::Next_Color, _Color::Plava);
    at(3.2);
    auto* rig = s.engine().findComponent<mobile_fps_camera>();
    ASSERT_TRUE(rig);
    EXPECT_FLOAT_EQ(rig->lookAngle, 25.f);
    s.engine().removeInputSource(&runner);
}

}  // namespace
