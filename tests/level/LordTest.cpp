// The enemy Lord in the real level scene: its entrance opens play exactly when its line
// ends, it roams the route points in order, it stops roaming when the moves run out, and
// it speaks and flees when the player wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "content/GoalContent.h"
#include "effects/csAudioWave.h"
#include "level/csLord.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/MeshRenderer.h"
#include "support/LevelScene.h"
#include "support/TemplateCounter.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

using namespace quellix;
using quellix::testing::LevelScene;
using quellix::testing::TemplateCounter;

namespace {

// The extra text goes in just before the closing brace, so it must begin with a comma: number 3
// with ,"Amo":0 ends in "Level_Number":3,"Amo":0}.
std::string trackLevel(int number, const std::string& more = "") {
    return R"({"Level_type":1,"Color_Range":3,"Path_ID":3,"Level_Number":)" + std::to_string(number) + more + "}";
}

csLord* lordOf(LevelScene& s) { return s.lm()->_Lord.get(); }

// The route point the Lord flies to, as its place in the level's list; -1 for none.
int routeIndex(LevelScene& s) {
    const csLord* lord = lordOf(s);
    const auto& list = s.lm()->lord_position_list;
    // The target is tested for null first, so that having no target never matches an empty entry
    // in the list.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (lord->rout_target && list[i] == lord->rout_target) return static_cast<int>(i);
    return -1;
}

TEST(LordTest, TheEntranceOpensPlayWhenItsLineEnds) {
    const struct {
        int level;
        const char* clip;
        const char* line;
    } cases[] = {{1, "hello_homan", "hello_homan"}, {2, "universe_will_be_mine", "Universe_Will_Be_Mine"},
                 {12, "universe_will_be_mine", "Universe_Will_Be_Mine"}};
    for (const auto& c : cases) {
        LevelScene s(trackLevel(c.level));
        TemplateCounter voice(s.engine(), std::string("audio_") + c.line);
        // The entrance began in the scene's first frame, one frame ago.
        const double began = s.engine().time().time() - 1.0 / 72.0;
        csLord* lord = lordOf(s);
        ASSERT_NE(lord, nullptr);
        const float clip = lord->Lord_geo->getComponent<platform::Animation>()->clipLength(c.clip);
        EXPECT_NEAR(clip, GoalContent::lordLineSeconds(s.engine(), c.line, -1.f), 1e-4f)
            << c.clip << ": the clip lasts as long as the spoken line";
        // Two zero lengths would also pass the comparison above, so the clip must have a real
        // length as well.
        EXPECT_GT(clip, 1.f) << c.clip;
        EXPECT_FALSE(lord->Lord_geo->activeSelf()) << "hidden until it comes through";

        ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 10.f)) << c.level;
        const double opened = s.engine().time().time() - began;
        // Play can only open on a frame, so the moment may be off by up to two frames, about 0.028
        // seconds.
        EXPECT_NEAR(opened, clip, 2.0 / 72.0) << c.level;
        EXPECT_EQ(voice.count(), 1) << c.level;
        EXPECT_TRUE(lord->Lord_geo->activeSelf());
        EXPECT_TRUE(s.lm()->MainPortal_obj->activeSelf());
        EXPECT_TRUE(s.engine().log().contains("actStartLevel()"));
    }
}

TEST(LordTest, RoamsTheRoutePointsInOrderAndWrapsPastTheLast) {
    LevelScene s(trackLevel(3));
    const int points = static_cast<int>(s.lm()->lord_position_list.size());
    // The expected order below needs this: one point would mean a modulo by zero, and with two the
    // Lord would have only point 1 to go to, which the recording folds into a single visit.
    ASSERT_GE(points, 3);
    std::vector<int> visited;
    // The time allows nine seconds for each point and two points more, which is 54 seconds for
    // four points.
    for (float t = 0.f; t < 9.f * static_cast<float>(points + 2); t += 1.f / 72.f) {
        s.engine().runFrame(1.f / 72.f);
        const int k = routeIndex(s);
        // Only a change of target is recorded, so the many frames spent on one point count once,
        // and frames without a target are left out.
        if (k >= 0 && (visited.empty() || visited.back() != k)) visited.push_back(k);
    }
    // Home for the entrance, then 1, 2, … and round again from 1.
    std::vector<int> expected{0};
    // With four points this adds 1, 2, 3, 1, 2 after the opening 0: home is left out of the round
    // once roaming has begun.
    for (int i = 1; i <= points + 1; ++i) expected.push_back(1 + (i - 1) % (points - 1));
    ASSERT_GE(visited.size(), expected.size());
    // The run may last long enough for further visits; only the part with a known order is
    // compared.
    visited.resize(expected.size());
    EXPECT_EQ(visited, expected);
    EXPECT_GT(s.lm()->lord_position_list[0]->transform().position().z, 0.f) << "home is in front of the player";
}

TEST(LordTest, EveryTauntIsHeardOnALineMadeBeforePlay) {
    LevelScene s(trackLevel(3));
    const char* const taunts[] = {"audio_Faster_Faster", "audio_Destroy_Him", "audio_Atack", "audio_Arrr"};
    std::vector<std::unique_ptr<TemplateCounter>> made;
    // The counters start once the scene is built, so they watch for copies made during play and
    // not for those made while loading.
    for (const char* t : taunts) made.push_back(std::make_unique<TemplateCounter>(s.engine(), t));
    csLord* lord = lordOf(s);
    int heard = 0, before = lord->route_state;
    for (float t = 0.f; t < 90.f; t += 1.f / 72.f) {
        s.engine().runFrame(1.f / 72.f);
        // Only the frame that enters state 2 counts, so a taunt lasting many frames is checked
        // once, at its start. Exactly one voice must play then, which catches both silence and two
        // lines at once.
        if (lord->route_state == 2 && before != 2) {
            int playing = 0;
            for (const char* name : taunts)
                if (platform::GameObject* o = s.engine().findByName(name))
                    if (auto* src = o->getComponentInChildren<platform::AudioSource>(); src && src->isPlaying())
                        ++playing;
            EXPECT_EQ(playing, 1) << "a taunt began at " << s.engine().time().time();
            ++heard;
        }
        before = lord->route_state;
    }
    // Without this minimum the test would pass even if the Lord never taunted.
    EXPECT_GE(heard, 5);
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->count(), 0) << taunts[i] << " was made again instead of said again";
}

TEST(LordTest, TheLordGetsCloseToItsPointAndHoldsThere) {
    LevelScene s(trackLevel(2));
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 10.f));
    csLord* lord = lordOf(s);
    // Waiting for the new target first ties the arrival checked next to point 1 and not to the
    // place he held before.
    ASSERT_TRUE(s.runUntil([&] { return routeIndex(s) == 1; }, 2.f));
    ASSERT_TRUE(s.runUntil([&] { return lord->atPlace; }, 8.f));
    // The distance is read well after the arrival, so drifting away from the point would show.
    s.run(1.5f);
    EXPECT_LT(lord->t_dist, 5.f);
}

TEST(LordTest, NoNewRoamingMoveOnceTheMovesHaveRunOut) {
    LevelScene s(trackLevel(3, R"(,"Amo":0)"));
    // The path and its list are tested before back() is called, since back() on an empty list is
    // undefined. The last sphere must have appeared because it is the one clicked below.
    ASSERT_TRUE(s.runUntil([] { return LevelManager::_Path && !LevelManager::_Path->Sphere_List.empty() &&
                                       LevelManager::_Path->Sphere_List.back()->isApeared; },
                           12.f));
    // A click with no moves left opens the extra-moves window a second later.
    s.lm()->onClick(&LevelManager::_Path->Sphere_List.back()->gameObject(), platform::Color(), "");
    ASSERT_TRUE(s.runUntil([] { return LevelShared::noShots; }, 2.f));
    csLord* lord = lordOf(s);
    // A move already under way may finish first. The result is not checked here because the final
    // state check covers it.
    s.runUntil([&] { return lord->route_state == 0; }, 10.f);
    const int route = lord->route_id;
    // At the nine seconds per point allowed in the roaming test, this is time for more than two
    // moves, so a new one would change route_id.
    s.run(25.f);
    EXPECT_EQ(lord->route_id, route);
    EXPECT_EQ(lord->route_state, 0);
}

TEST(LordTest, WhenThePlayerWinsTheLordGoesHomeSpeaksAndVanishes) {
    LevelScene s(trackLevel(3));
    TemplateCounter speech(s.engine(), "audio_You_Think_You_Defeated_me");
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 10.f));
    s.run(1.f);
    s.finishGoals();
    csLord* lord = lordOf(s);
    ASSERT_TRUE(s.runUntil([] { return LevelShared::Win; }, 1.f));
    s.run(0.1f);
    // Winning sends him to entry 0, his home, whichever point he was heading for.
    EXPECT_EQ(routeIndex(s), 0);
    ASSERT_TRUE(s.runUntil([&] { return speech.count() == 1; }, 5.f));
    const float line = GoalContent::lordLineSeconds(s.engine(), "You_Think_You_Defeated_me", 0.f);
    // This adds up to the line's length plus 1.4 seconds after the speech began, and the next wait
    // brings it to plus 1.7. He must vanish between the two: for a line of 3 seconds, between 4.4
    // and 4.7.
    s.run(line - 0.5f + 1.9f);
    EXPECT_TRUE(lord->Lord_geo->activeSelf());
    s.run(0.3f);
    EXPECT_FALSE(lord->Lord_geo->activeSelf());
}

}  // namespace

// The Lord's mouth glows with the line he is saying: lit while the voice is loud, dark
// once it ends, and handed on to the next line when he speaks again.
TEST(LordTest, TheMouthGlowsWithTheLineBeingSaid) {
    LevelScene s(trackLevel(1));
    csLord* lord = lordOf(s);
    ASSERT_NE(lord, nullptr);
    ASSERT_TRUE(lord->voice_glow);
    auto* mouth = lord->Lord_geo->find("mouth")->getComponent<platform::MeshRenderer>();
    // The three channels are added up, so light of any color counts and a dark mouth gives exactly
    // zero.
    auto glow = [&] {
        const platform::Color c = mouth->material().emission();
        return c.r + c.g + c.b;
    };
    ASSERT_TRUE(s.runUntil([&] { return lord->voice_glow->audioSource.get() != nullptr; }, 5.f));
    platform::GameObject* hello = s.engine().findByName("audio_hello_homan");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(lord->voice_glow->audioSource.get(), hello->getComponentInChildren<platform::AudioSource>());
    platform::AudioSource* voice = hello->getComponentInChildren<platform::AudioSource>();
    float brightest = 0.f;
    // The limit on game time ends the loop even if the voice never stops. The peak is kept because
    // the glow rises and falls with the sound, so a single frame could fall in a quiet moment.
    while (voice->isPlaying() && s.engine().time().time() < 15.0) {
        s.engine().runFrame(1.f / 72.f);
        brightest = std::max(brightest, glow());
    }
    EXPECT_GT(brightest, 0.5f) << "lit while he speaks";
    // A condition that is never true makes this a plain wait of 0.3 seconds, time for the glow to
    // go out after the last sound.
    s.runUntil([] { return false; }, 0.3f);
    EXPECT_EQ(glow(), 0.f) << "dark once the line is over";

    // His next line plays from an object of its own: the glow follows it there.
    lord->Win(0);
    // The first voice is used only as a mark here: the wait ends when the glow holds a different
    // source, and the name is checked after that.
    ASSERT_TRUE(s.runUntil([&] { return lord->voice_glow->audioSource.get() != voice; }, 10.f));
    EXPECT_EQ(lord->voice_glow->audioSource->gameObject().name(), "audio_You_Think_You_Defeated_me");
    // Half a second into the line there should be sound to light the mouth, whereas its very first
    // frame could still be silent.
    s.runUntil([] { return false; }, 0.5f);
    EXPECT_GT(glow(), 0.f);
}
