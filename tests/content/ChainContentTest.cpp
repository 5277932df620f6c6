// The chain's content: every template the track, the spheres and the hit rules make by
// name exists with its parts, the track shapes are fit for play, effects clean up after
// themselves, and bad shape data is refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "content/GoalContent.h"
#include "content/LevelLookContent.h"
#include "content/LevelTypeContent.h"
#include "content/TrackContent.h"
#include "content/TrackShape.h"
#include "effects/csImageSeq.h"
#include "effects/csShock.h"
#include "model/LevelRules.h"
#include "platform/scene/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/TextureData.h"
#include "support/ChainScene.h"
#include "track/curve_path.h"

using namespace quellix;
using namespace quellix::testing;
using platform::Vec3;

TEST(ChainContent, EveryNamedTemplateExists) {
    ChainScene scene(1);
    for (const char* name : {"Sphere", "SphereGeo", "asteroid_1", "asteroid_2", "asteroid_3", "asteroid_4", "asteroid_5",
                             "Path_Visualise", "pull_wave", "shock", "shock_long", "shock_color", "BombExplosion",
                             "Meteor_explode", "audio_Rolling", "audio_ball_hit", "SphereExplosion", "paths/Path_1",
                             "paths/Path_2", "paths/Path_3", "paths/Path_4", "paths/Path_5", "paths/Path_6",
                             "paths/Path_7"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(scene.engine.templates().has(name));
        // Being registered is not enough: the template's build code has to run and return an
        // object too.
        EXPECT_NE(scene.engine.instantiate(name), nullptr);
    }
    // The log is searched once, after all the names were made, so a template that asks for another
    // one that is missing can fail here even though its own name was found.
    EXPECT_FALSE(scene.engine.log().contains("Missing template"));
}

TEST(ChainContent, SphereIsARayTargetTaggedBallWithItsExplosion) {
    ChainScene scene(1);
    GameObject* o = scene.engine.instantiate("Sphere");
    EXPECT_EQ(o->tag(), "ball");
    auto* collider = o->getComponent<platform::SphereCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_NEAR(collider->radius(), 1.f, 0.1f);
    auto* s = o->getComponent<csSphere>();
    ASSERT_NE(s, nullptr);
    // PP_Explosion holds a template name, not an object, so a wrong name would otherwise show up
    // only when a sphere explodes.
    EXPECT_TRUE(scene.engine.templates().has(s->PP_Explosion));
    GameObject* look = scene.engine.instantiate("SphereGeo");
    EXPECT_NE(look->getComponent<platform::MeshRenderer>(), nullptr);
    GameObject* rolling = scene.engine.instantiate("audio_Rolling");
    ASSERT_NE(rolling->getComponent<platform::AudioSource>(), nullptr);
    EXPECT_TRUE(rolling->getComponent<platform::AudioSource>()->loop);
}

TEST(ChainContent, ExplosionTakesTheColorOfItsSphere) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(100.f);
    auto s = scene.lay(t, {5}, 20.f);
    // The sphere gets one frame to start before it is exploded.
    scene.frame();
    s[0]->Explode(true);
    GameObject* fx = scene.engine.findByName("SphereExplosion");
    ASSERT_NE(fx, nullptr);
    std::vector<platform::ParticleSystem*> systems;
    fx->getComponentsInChildren(systems);
    // Without this, an effect with no particle systems would pass the color loop with nothing
    // checked.
    ASSERT_FALSE(systems.empty());
    // Color id 5, laid above, is Portokalova; each particle system in the effect's tree has to
    // take it, not just the one at the root.
    for (auto* ps : systems) EXPECT_EQ(ps->startColor, _Color::Portokalova);
    // The test makes no sound itself, so a hit sound found here came from Explode.
    EXPECT_NE(scene.engine.findByName("audio_ball_hit"), nullptr);
}

TEST(ChainContent, SphereLookShowsItsColor) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(100.f);
    auto s = scene.lay(t, {4}, 20.f);
    scene.frame();
    ASSERT_TRUE(s[0]->mrndGraphic);
    EXPECT_EQ(s[0]->mrndGraphic->material().color(), _Color::Violetova);
    EXPECT_GT(s[0]->mrndGraphic->material().emission().b, 0.1f);
    // Only the field is changed and no refresh is called: the next frame has to carry the new
    // color over to the material.
    s[0]->ball_color = _Color::Zelena;
    scene.frame();
    EXPECT_EQ(s[0]->mrndGraphic->material().color(), _Color::Zelena);
}

TEST(ChainContent, TracksAreFitForPlayAndNoTwoAlike) {
    ChainScene scene(1);
    // Sets drop duplicates, so their sizes at the end tell how many tracks differ.
    std::set<std::pair<int, float>> tunings;
    std::set<int> pointCounts;
    // The 7 here and in the tunings check are literals; an eighth track is covered only once both
    // are raised.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        GameObject* o = scene.engine.instantiate("paths/Path_" + std::to_string(n));
        ASSERT_NE(o, nullptr);
        auto* t = o->getComponent<curve_path>();
        ASSERT_NE(t, nullptr);
        // Rings stand on points up to 18; the chain needs room to roll.
        EXPECT_GE(t->Path_Points_Count, 20);
        EXPECT_GE(t->path_length, 150.f);
        EXPECT_LE(t->path_length, 400.f);
        EXPECT_GT(t->capacity, 0);
        EXPECT_GT(t->speed, 0.f);
        tunings.insert({t->capacity, t->speed});
        pointCounts.insert(t->Path_Points_Count);
        // Everything lies in front of the player; the end is near, but not on top of them.
        for (const Vec3& p : t->points()) EXPECT_GT(p.z, 15.f);
        // The length of a point's vector is its distance from the origin, where the player is
        // taken to be. The last point is the track's end. With an end at 15, the first point has
        // to lie beyond 35.
        const float endDistance = glm::length(t->points().back());
        EXPECT_GT(endDistance, 12.f);
        EXPECT_LT(endDistance, 30.f);
        EXPECT_GT(glm::length(t->points().front()), endDistance + 20.f) << "the chain enters far away";
        // Stretches of the track that are not neighbours keep spheres apart.
        std::vector<std::pair<Vec3, float>> samples;
        // Samples the track every 0.5 units of its length: a track of 150 gives 300 samples. Each
        // keeps its distance along the track beside its position, so that neighbours can be told
        // from separate stretches.
        for (float d = 0.f; d < t->path_length; d += 0.5f) {
            Vec3 p;
            if (t->PointAt(d, p)) samples.emplace_back(p, d);
        }
        float closest = 1e9f;
        // Pairs even samples with later odd ones, about a quarter of all pairs, to keep the
        // quadratic search short. Points up to 8 units apart along the track are skipped, since
        // they are close by nature; with 0.5 spacing the first pair compared is 8.5 apart.
        for (std::size_t i = 0; i < samples.size(); i += 2)
            for (std::size_t j = i + 1; j < samples.size(); j += 2)
                if (samples[j].second - samples[i].second > 8.f)
                    closest = std::min(closest, glm::distance(samples[i].first, samples[j].first));
        // Spheres have a radius of about 1, so two of them touch when their centres are 2 apart;
        // 2.4 leaves a gap between stretches.
        EXPECT_GT(closest, 2.4f);
    }
    // All seven pairs of capacity and speed must differ, while one repeated point count is
    // tolerated.
    EXPECT_EQ(tunings.size(), 7u);
    EXPECT_GE(pointCounts.size(), 6u);
}

TEST(ChainContent, OneShotEffectsRemoveThemselves) {
    ChainScene scene(1);
    // A frame runs before the count, so objects the scene creates on that frame are part of the
    // baseline.
    scene.frame();
    const std::size_t before = scene.engine.objectCount();
    for (const char* name : {"pull_wave", "shock", "shock_color", "BombExplosion", "Meteor_explode", "audio_ball_hit",
                             "SphereExplosion", "shock_long"})
        scene.engine.instantiate(name, Vec3(0.f, 0.f, 30.f));
    // Proves that the effects added objects at all; otherwise templates that made nothing would
    // pass the final check.
    EXPECT_GT(scene.engine.objectCount(), before);
    scene.run(3.f);
    // shock_long was given no target here and must still go. The equality also catches children or
    // helper objects left behind by an effect.
    EXPECT_EQ(scene.engine.objectCount(), before);
}

TEST(ChainContent, DischargeTravelsToItsTargetAndGoesWithIt) {
    ChainScene scene(1);
    GameObject* target = scene.engine.createObject("target");
    target->transform().setPosition(Vec3(10.f, 0.f, 30.f));
    GameObject* fx = scene.engine.instantiate("shock_long", Vec3(0.f, 0.f, 30.f));
    fx->getComponent<csShock>()->target = target;
    // The target is 10 units away and the effect must end within 0.2 of it, so it covers at least
    // 9.8 units in half a second. It must also still be alive then, as fx is read next.
    scene.run(0.5f);
    EXPECT_LT(glm::distance(fx->transform().position(), target->transform().position()), 0.2f);
    scene.engine.destroy(target);
    // Two frames are allowed for the target's removal to take effect and for the effect to follow
    // it.
    scene.frame();
    scene.frame();
    EXPECT_EQ(scene.engine.findByName("shock_long"), nullptr);
}

TEST(TrackShapeData, BadShapesAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Reasons are compared word for word, so rewording a parser message means changing it here
    // too. Point numbers count from zero: in [[0,0,0],[1,0]] the short one is the second, reported
    // as point 1.
    for (const Case& c : {Case{"", "not a JSON object"}, Case{"[1,2]", "not a JSON object"},
                          Case{R"({"points": 3})", "\"points\" is missing or not a list"},
                          Case{R"({"capacity": "ten", "points": [[0,0,0],[1,0,0]]})", "\"capacity\" is not a whole number"},
                          Case{R"({"speed": true, "points": [[0,0,0],[1,0,0]]})", "\"speed\" is not a number"},
                          Case{R"({"points": [[0,0,0],[1,0]]})", "point 1 is not [x, y, z]"},
                          Case{R"({"points": [[0,0,0]]})", "fewer than two points"},
                          Case{R"({"capacity": -3, "points": [[0,0,0],[1,0,0]]})", "\"capacity\" is negative"}}) {
        SCOPED_TRACE(c.text);
        TrackShape shape;
        // A marker value: the parser may write to the caller's shape only after the whole text has
        // been accepted. With "capacity": -3 the number is read and refused, and 99 must remain.
        shape.capacity = 99;
        std::string error;
        EXPECT_FALSE(TrackShape::parse(c.text, shape, error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(shape.capacity, 99) << "a refused text changes nothing";
    }
    TrackShape ok;
    std::string error;
    ASSERT_TRUE(TrackShape::parse(R"({"capacity": 12, "speed": 2.5, "points": [[0,0,0],[3,4,0]]})", ok, error));
    EXPECT_EQ(ok.capacity, 12);
    EXPECT_FLOAT_EQ(ok.speed, 2.5f);
    // From (0,0,0) to (3,4,0) is the square root of 9 + 16, which is 5.
    EXPECT_FLOAT_EQ(ok.length(), 5.f);
}

TEST(TrackShapeData, UnreadableShapeFileIsALogLineAndNoTemplate) {
    const std::string dir = ::testing::TempDir() + "/quellix-shapes";
    std::filesystem::create_directories(dir);
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // fully written before registerAll reads them. This shape gives no capacity or speed, so
        // both may be left out.
        std::ofstream(dir + "/Path_1.json") << R"({"points": [[0,0,30],[0,0,60]]})";
        std::ofstream(dir + "/Path_2.json") << "{ broken";
    }
    platform::Engine engine;
    TrackContent::registerAll(engine, dir);
    EXPECT_TRUE(engine.templates().has("paths/Path_1"));
    EXPECT_FALSE(engine.templates().has("paths/Path_2"));
    EXPECT_EQ(LevelRules::pathTemplate(engine.templates(), 1), "paths/Path_1");
    // An id without a registered shape yields an empty name rather than an error.
    EXPECT_EQ(LevelRules::pathTemplate(engine.templates(), 2), "");
    EXPECT_TRUE(engine.log().contains("Track shape error: " + dir + "/Path_2.json: not a JSON object"));
    std::filesystem::remove_all(dir);
}

// The level checks take the track ids from a constant; it must name exactly the shapes
// the game registers, or a checked level could ask for a track that is not there.
// Likewise the mine models and how many spheres a mine holds.
TEST(ChainContent, MineModelsTheChecksAllowAreTheRegisteredMines) {
    // A bare engine with just this content registered, so no other content can supply a missing
    // mine.
    platform::Engine engine;
    LevelTypeContent::registerAll(engine);
    for (int n = LevelRules::kMineModels.lo; n <= LevelRules::kMineModels.hi; ++n) {
        platform::GameObject* mine = engine.instantiate("mines/Mine_" + std::to_string(n));
        ASSERT_NE(mine, nullptr) << n;
        EXPECT_EQ(mine->getComponent<curve_path>()->capacity, LevelRules::kMineSpheres) << n;
    }
    // Checks the ids just outside both ends. A new mine model registered after the last one fails
    // here until kMineModels is widened.
    for (int n : {LevelRules::kMineModels.lo - 1, LevelRules::kMineModels.hi + 1})
        EXPECT_FALSE(engine.templates().has("mines/Mine_" + std::to_string(n))) << n;
}

TEST(ChainContent, TrackIdsTheChecksAllowAreTheRegisteredShapes) {
    platform::Engine engine;
    TrackContent::registerAll(engine);
    // Together with lo == 1 below, this ties the allowed ids to the number of registered tracks,
    // so adding a shape means raising kPathIds.hi as well.
    EXPECT_EQ(LevelRules::pathCount(engine.templates()), LevelRules::kPathIds.hi);
    EXPECT_EQ(LevelRules::kPathIds.lo, 1);
    for (int id : {LevelRules::kPathIds.lo - 1, LevelRules::kPathIds.hi + 1})
        EXPECT_EQ(LevelRules::pathTemplate(engine.templates(), id), "") << id;
}

// The warp's mouth and the explosions play picture sequences of their own: every picture
// exists, and they change from one to the next (an animation, not one still).
TEST(ChainContent, AnimatedEffectsPlayPicturesOfTheirOwn) {
    ChainScene scene(1);
    LevelLookContent::registerWarp(scene.engine);
    GoalContent::registerAll(scene.engine);
    for (const char* name : {"Worp_drive", "BigExplosion", "BombExplosion", "Meteor_explode"}) {
        SCOPED_TRACE(name);
        platform::GameObject* fx = scene.engine.instantiate(name, Vec3(0.f, 0.f, 30.f));
        ASSERT_NE(fx, nullptr);
        const auto* seq = fx->getComponentInChildren<csImageSeq>();
        ASSERT_NE(seq, nullptr);
        // Also guards the lookups below: front() needs a non-empty list, and with 10 pictures the
        // middle one is index 5.
        ASSERT_GE(seq->seq.size(), 10u);
        const platform::TextureData* first = scene.engine.renderWorld().texture(seq->seq.front());
        const platform::TextureData* middle = scene.engine.renderWorld().texture(seq->seq[seq->seq.size() / 2]);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(middle, nullptr);
        // Compares the pixels, not the names, so one picture stored under several names does not
        // count as an animation.
        EXPECT_NE(first->rgba, middle->rgba);
        for (const std::string& pic : seq->seq) EXPECT_TRUE(scene.engine.renderWorld().hasTexture(pic)) << pic;
    }
}
