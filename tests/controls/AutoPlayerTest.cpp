// The built-in player at work in a real level scene: it scores through the pointer and
// never fires the shot that cannot mix.
#include <gtest/gtest.h>

#include "controls/AutoPlayer.h"
#include "support/LevelScene.h"

using quellix::LevelShared;
using quellix::testing::LevelScene;

namespace {

TEST(AutoPlayerTest, DestroysSpheresWithoutMisses) {
    LevelScene s(R"({"Level_type":1,"Level_Number":2,"Color_Range":3,"Path_ID":3,"Amo":60})");
    quellix::AutoPlayer player(s.engine());
    s.engine().removeInputSource(&s.input);
    s.engine().addInputSource(&player);
    s.run(60.f);
    EXPECT_GE(player.shotsFired(), 10) << "score " << s.lm()->_Score << " waves " << LevelShared::waves;
    // A miss would count two moves for one shot.
    EXPECT_EQ(LevelShared::ShootCount, player.shotsFired());
    EXPECT_GT(s.lm()->_Score, player.shotsFired() * 10) << "matches should outnumber mixes";
    EXPECT_EQ(s.lm()->_Health, 1000);
    s.engine().removeInputSource(&player);
}

}  // namespace
