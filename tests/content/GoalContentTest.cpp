// The goal and hazard templates: each exists with the parts its component reads, every
// sound they name is a clip that loads, the Lord's lines are all there with their
// subtitles, and the one-shot effects clean up after themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/GoalContent.h"
#include "level/csDefence.h"
#include "level/csPortalGate.h"
#include "level/csRing.h"
#include "level/csRocket.h"
#include "level/csTargetExplosion.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/UIText.h"
#include "track/csEnemyCage.h"
#include "track/csJelly.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

// Registers the goal and hazard templates in a fresh engine for each test, makes objects from them
// by name and checks what comes out. Registration runs in SetUp because instantiate can only find
// templates already registered. Most checks read the new object at once, before a frame has run.
// Those about going away step the engine with frames and then look at a Handle, which turns false
// once its object is gone, so nothing touches a destroyed object.
struct Goals : ::testing::Test {
    Engine engine;
    void SetUp() override { GoalContent::registerAll(engine); }
    // Steps at 72 frames a second until the summed time reaches the length asked for, so 3 s takes
    // about 216 frames. Rounding in the sum can add one more, which does no harm here because
    // callers only need at least that much time to pass. Zero seconds runs no frame.
    void frames(float seconds) {
        for (float t = 0.f; t < seconds; t += 1.f / 72.f) engine.runFrame(1.f / 72.f);
    }
    // Every clip its sources name loads.
    void expectSoundsLoad(const GameObject* o) {
        std::vector<AudioSource*> sources;
        o->getComponentsInChildren(sources);
        for (const AudioSource* s : sources) {
            // A source without a clip name is passed over rather than failed, so a template may
            // carry one that is empty at creation.
            if (!s->clip.empty()) {
                EXPECT_NE(engine.sounds().clip(s->clip), nullptr) << o->name() << ": " << s->clip;
            }
        }
    }
};

TEST_F(Goals, EveryTemplateExistsNamedAfterItselfWithSoundsThatLoad) {
    for (const char* name : {"PortalGate", "Ring", "EnemyCage", "SpaceJelly", "Rocket", "RocketFuel", "DefanceCharge",
                             "TargetExplosion", "BigExplosion", "BigExplosion1", "cage_blow", "tgl_cage_blow",
                             "jelly_destroy", "RingCageBreak", "Defence", "audio_ui_target_change", "audio_cage_hit",
                             "audio_cage_destroy", "audio_jelly_attach"}) {
        GameObject* o = engine.instantiate(name);
        // An assert, not an expect: it leaves the test at the first missing template, since the
        // lines below read through the pointer.
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->name(), name);
        expectSoundsLoad(o);
    }
    EXPECT_TRUE(engine.renderWorld().hasMesh("cone"));
}

TEST_F(Goals, TheGoalsCarryThePartsTheirComponentsRead) {
    auto* gate = engine.instantiate("PortalGate")->getComponent<csPortalGate>();
    ASSERT_NE(gate, nullptr);
    // The list holds pointers to the gate's own handles, so what is tested is what the component
    // itself would read.
    for (const Handle<GameObject>* t : {&gate->txtAll, &gate->txtRed, &gate->txtYellow, &gate->txtBlue, &gate->txtViolet,
                                        &gate->txtOrange, &gate->txtGreen}) {
        ASSERT_TRUE(*t);
        EXPECT_NE((*t)->getComponentInChildren<UIText>(), nullptr);
        // The animation must sit on the handle's own object, while the text may be on a child of
        // it.
        ASSERT_NE((*t)->getComponent<Animation>(), nullptr);
        EXPECT_TRUE((*t)->getComponent<Animation>()->hasClip("target_change"));
    }
    ASSERT_TRUE(gate->dock_a);
    // The dock is there from the start but switched off, so a new gate does not show it.
    EXPECT_FALSE(gate->dock_a->activeSelf());

    auto* ring = engine.instantiate("Ring")->getComponent<csRing>();
    ASSERT_NE(ring, nullptr);
    // Five is a lower bound: more lights or clips pass, but each one present is checked.
    ASSERT_GE(ring->Lights_geo.size(), 5u);
    for (const auto& l : ring->Lights_geo) EXPECT_NE(l->getComponentInChildren<MeshRenderer>(), nullptr);
    ASSERT_GE(ring->Clips.size(), 5u);
    for (const std::string& c : ring->Clips) EXPECT_NE(engine.sounds().clip(c), nullptr) << c;
    ASSERT_TRUE(ring->Ring_geo);
    EXPECT_FALSE(ring->Ring_geo->getComponent<Animation>()->defaultClip.empty());
    ASSERT_TRUE(ring->Cage_geo);
    EXPECT_TRUE(ring->audio);

    auto* rocket = engine.instantiate("Rocket")->getComponent<csRocket>();
    ASSERT_NE(rocket, nullptr);
    ASSERT_TRUE(rocket->rocketGeo);
    EXPECT_NE(rocket->rocketGeo->getComponentInChildren<MeshRenderer>(), nullptr);
    // A set drops repeats, so six entries with two alike count as five and fail.
    std::set<std::string> skins(rocket->rocketTextures.begin(), rocket->rocketTextures.end());
    EXPECT_EQ(skins.size(), 6u) << "one skin per color";
    for (const std::string& s : skins) EXPECT_TRUE(engine.renderWorld().hasTexture(s)) << s;
    EXPECT_TRUE(rocket->txtTimer);
    EXPECT_TRUE(rocket->txtTargetCount);
    // For unit vectors the dot product is the cosine of the angle between them, so 0.99 lets the
    // nose lean about 8 degrees from straight up.
    EXPECT_GT(glm::dot(rocket->rocketGeo->transform().forward(), kUp), 0.99f) << "it stands nose up";

    auto* cage = engine.instantiate("EnemyCage")->getComponent<csEnemyCage>();
    ASSERT_NE(cage, nullptr);
    ASSERT_TRUE(cage->Cage_geo);
    ASSERT_TRUE(cage->ToggleCage_geo);
    EXPECT_TRUE(cage->Cage_geo->getComponent<Animation>()->hasClip("close"));
    // The toggling cage needs both directions, unlike the plain one above, which is only asked for
    // its closing clip.
    EXPECT_TRUE(cage->ToggleCage_geo->getComponent<Animation>()->hasClip("close"));
    EXPECT_TRUE(cage->ToggleCage_geo->getComponent<Animation>()->hasClip("open"));
    EXPECT_TRUE(cage->Cage_open_audio);
    EXPECT_TRUE(cage->Cage_close_audio);

    auto* jelly = engine.instantiate("SpaceJelly")->getComponent<csJelly>();
    ASSERT_NE(jelly, nullptr);
    EXPECT_TRUE(jelly->jelly_geo);

    auto* defence = engine.instantiate("Defence")->getComponent<csDefence>();
    ASSERT_NE(defence, nullptr);
    EXPECT_TRUE(defence->defance_origin);
    EXPECT_TRUE(defence->PortalEffect);
    EXPECT_NE(engine.instantiate("TargetExplosion")->getComponent<csTargetExplosion>(), nullptr);
}

TEST_F(Goals, TheLordSpeaksEveryLineWithItsSubtitle) {
    // Compared as a whole set at the end, so a line missing from the content fails and so does an
    // extra one. Adding or renaming a line means changing this list too.
    const std::set<std::string> wanted = {"hello_homan",         "Universe_Will_Be_Mine", "You_Think_You_Defeated_me",
                                          "Faster_Faster",       "Destroy_Him",           "Atack",
                                          "Arrr",                "I_Told_You_To_Bow",     "You_Waisted_My_Time",
                                          "Muhuhaha",            "Muhuhaha2"};
    std::set<std::string> lines;
    for (const auto& [name, text] : GoalContent::lordLines()) {
        lines.insert(name);
        SCOPED_TRACE(name);
        // The template name is the line's name behind a prefix: "hello_homan" is made as
        // "audio_hello_homan".
        GameObject* o = engine.instantiate("audio_" + name);
        ASSERT_NE(o, nullptr);
        auto* src = o->getComponentInChildren<AudioSource>();
        ASSERT_NE(src, nullptr);
        EXPECT_FALSE(src->spatial);
        const SoundClip* clip = engine.sounds().clip(src->clip);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 16000);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GT(clip->length(), 0.3f);
        EXPECT_LT(clip->length(), 6.f);
        EXPECT_GT(clip->peak(), 0.3f);
        // No clip lasts minus one second, so if that argument came back instead of a real length
        // the comparison would fail.
        EXPECT_FLOAT_EQ(GoalContent::lordLineSeconds(engine, name, -1.f), clip->length());
        auto* sub = o->getComponentInChildren<UIText>();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->text(), "The Lord: " + text) << "the speaker is named before the line";
        // The line and its subtitle go when it has been spoken.
        Handle<GameObject> h = o;
        // The extra 0.1 s is about seven frames of grace: a 2 s line gets 2.1 s, or some 152
        // frames. The source and subtitle pointers belong to the spoken object, so they must not
        // be used after this; only the handle may be read.
        frames(clip->length() + 0.1f);
        EXPECT_FALSE(h);
    }
    EXPECT_EQ(lines, wanted);
}

TEST_F(Goals, TheRocketEngineLoopsWithoutASeam) {
    const SoundClip* c = engine.sounds().clip("rocket_thrust");
    ASSERT_NE(c, nullptr);
    // When a loop wraps, the last sample is followed by the first. A large jump between the two
    // would be heard as a click on each round, so they may differ by less than 0.05.
    EXPECT_LT(std::fabs(c->sampleAt(c->frameCount() - 1) - c->sampleAt(0)), 0.05f);
    auto* src = engine.instantiate("RocketFuel")->getComponentInChildren<AudioSource>();
    ASSERT_NE(src, nullptr);
    // Matching ends are not enough: without this flag the sound would stop when its clip ran out.
    EXPECT_TRUE(src->loop);
}

TEST_F(Goals, OneShotEffectsCleanUpAfterThemselves) {
    // Only effects that should end by themselves belong here; goals such as the ring or the rocket
    // are left out.
    for (const char* name : {"BigExplosion", "BigExplosion1", "cage_blow", "tgl_cage_blow", "jelly_destroy", "RingCageBreak",
                             "audio_ui_target_change", "audio_cage_hit", "audio_cage_destroy", "audio_jelly_attach"}) {
        Handle<GameObject> h = engine.instantiate(name);
        // One limit serves visual bursts and sounds alike, so a new effect that lasts longer than
        // 3 s needs more time here.
        frames(3.f);
        EXPECT_FALSE(h) << name;
    }
}

}  // namespace
