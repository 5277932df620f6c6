// The built-in player at work in a real level scene: it scores through the pointer and
// fires the shot that cannot mix only rarely, as a last resort.
#include <gtest/gtest.h>

#include "autoplay/AutoPlayer.h"
#include "support/LevelScene.h"

using quellix::LevelShared;
using quellix::testing::LevelScene;

namespace {

TEST(AutoPlayerTest, ScoresAndRarelyMisses) {
    LevelScene s(R"({"Level_type":1,"Level_Number":2,"Color_Range":3,"Path_ID":3,"Amo":200})");
    quellix::AutoPlayer player(s.engine());
    s.engine().removeInputSource(&s.input);
    s.engine().addInputSource(&player);
    s.run(45.f);
    EXPECT_GE(player.shotsFired(), 10) << "score " << s.lm()->_Score << " waves " << LevelShared::waves;
    // A miss counts two moves for one shot.
    EXPECT_LE(LevelShared::ShootCount * 10, player.shotsFired() * 11)
        << LevelShared::ShootCount << " moves for " << player.shotsFired() << " shots";
    EXPECT_GT(s.lm()->_Score, player.shotsFired() * 10) << "matches should outnumber mixes";
    EXPECT_EQ(s.lm()->_Health, 1000);
    s.engine().removeInputSource(&player);
}

}  // namespace
