// The four events owned by the newest gun or track hold exactly one handler, however
// often the scene that brings them is loaded.
#include <gtest/gtest.h>

#include "level/LevelManager.h"
#include "input/csGun.h"
#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "support/LevelScene.h"
#include "track/curve_path.h"

using quellix::LevelManager;
using quellix::LevelShared;

namespace {

TEST(SingleHandlerEventsTest, NewestGunOwnsShootAndMix) {
    quellix::platform::Engine engine;
    int built = 0;
    // Loading the scene again runs this builder again, so each pass of the loop brings a new gun
    // whose component could add its own handlers to the shared events.
    engine.scenes().add("Range", 0, [&](quellix::platform::Engine& e) {
        auto* gun = e.createObject("Gun");
        auto* anim = gun->addComponent<quellix::platform::Animation>();
        anim->addClip("Shoot", quellix::platform::AnimationClip().scale(0.f, 1.f).scale(0.2f, 1.1f));
        anim->addClip("Mix", quellix::platform::AnimationClip().scale(0.f, 1.f).scale(0.2f, 0.9f));
        // With automatic play on, "Shoot" could be running without the event, and the last check
        // would prove nothing.
        anim->playAutomatically = false;
        gun->addComponent<quellix::csGun>();
        ++built;
    });
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.loadSceneNow("Range"));
        engine.runFrame(0.02f);
        EXPECT_EQ(LevelShared::dShoot.size(), 1u);
        EXPECT_EQ(LevelShared::dMix.size(), 1u);
    }
    LevelShared::dShoot.raise();
    engine.runFrame(0.02f);
    EXPECT_TRUE(engine.findByName("Gun")->getComponent<quellix::platform::Animation>()->isPlaying("Shoot"));
    // Three builds show that the scene really was rebuilt each time, so a count of 1 cannot come
    // from loads that did nothing.
    EXPECT_EQ(built, 3);
}

TEST(SingleHandlerEventsTest, NewestTrackOwnsSlowAndFreezeAcrossRetries) {
    quellix::testing::LevelScene s(
        R"({"Level_type":1,"Level_Number":2,"Path_ID":5,"use_Gate":true,"Gate_All":45})");
    for (int i = 0; i < 2; ++i) {
        s.engine().scenes().load("GameScene");  // a retry
        s.run(0.1f);
        EXPECT_EQ(LevelShared::dSlow.size(), 1u);
        EXPECT_EQ(LevelShared::dFreeze.size(), 1u);
    }
    ASSERT_TRUE(LevelManager::_Path);
    LevelShared::dFreeze.raise();
    // A count of 1 could still be a handler left by an earlier track. Seeing the flag on the track
    // that LevelManager holds now shows that the newest one answers.
    EXPECT_TRUE(LevelManager::_Path->Freeze);
}

}  // namespace
