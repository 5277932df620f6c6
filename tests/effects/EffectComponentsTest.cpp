// The small effect components: animated textures, the pull charge, screen anchoring,
// loudness glow, facing the ship, and the seeded asteroid belt.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/BeltObject.h"
#include "effects/BeltSpawner.h"
#include "effects/csAudioWave.h"
#include "effects/csFogLayer.h"
#include "effects/csImageSeq.h"
#include "effects/csLookAtShip.h"
#include "effects/csPullForceFX.h"
#include "effects/csScreenCostrain.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptedInput.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/SoundClip.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

// Frame and fixed step are both 1/60 s, so one runFrame moves the sequence by one step of half a
// picture. Entry k of shown is taken after k + 1 steps: shown[18] stands at 9.5 and shows picture
// 9, while shown[19] reaches 10 and wraps to picture 0.
TEST(ImageSeqTest, TenPicturesShowPictureZeroAgainAThirdOfASecondLater) {
    Engine e;
    e.setFixedDeltaTime(1.f / 60.f);
    GameObject* o = e.createObject("portal");
    auto* r = o->addComponent<MeshRenderer>("quad", Material::additive(Color(1.f, 1.f, 1.f, 1.f)));
    auto* seq = o->addComponent<csImageSeq>();
    for (int i = 0; i < 10; ++i) seq->seq.push_back("pic_" + std::to_string(i));
    seq->mrndSphere = r;
    e.runFrame(1.f / 60.f);  // picture 0 ... and the first step
    std::vector<int> shown;
    for (int k = 0; k < 21; ++k) {
        // Noted before the frame runs, so the first entry is the state left by the single frame
        // above the loop.
        shown.push_back(seq->index);
        e.runFrame(1.f / 60.f);
    }
    // Half a picture a step: picture 9 in the step before a third of a second, then 0.
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[18], 9);
    EXPECT_EQ(shown[19], 0);
    // The index alone is not enough: the material must hold the texture that index names, and the
    // emission map has to change along with the main one or the glow would show another picture.
    EXPECT_EQ(r->material().getTexture("_MainTex"), seq->seq[static_cast<std::size_t>(seq->index)]);
    EXPECT_EQ(r->material().getTexture("_EmissionMap"), r->material().getTexture("_MainTex"));

    // Backwards, from the first picture it wraps to the last.
    seq->invert = true;
    // Half a step back from 0.2 gives -0.3, below zero, which has to come round to the last
    // picture and not become a negative index into seq.
    seq->f_index = 0.2f;
    e.runFrame(1.f / 60.f);
    EXPECT_EQ(seq->index, 9);
}

// Stands in for the pointer input: raises the touchpad hold in its Update while held.
struct HoldSource : Component {
    bool holding = false;
    void Update() override {
        // Nothing is raised on release. The hold ends simply by the event no longer coming, so the
        // effect has to notice its absence.
        if (holding) events::dHoldButton.raise();
    }
};

// The two holds lie on either side of the quarter second: 0.2 s must leave the charge at zero, and
// 0.3 s leaves about 0.05 s of ramp, enough to pass 0.5 but not to reach full emission. Both cases
// then release and must end at zero.
TEST(PullForceFXTest, AQuarterSecondHoldBeforeTheChargeShowsAndItDiesDownOnRelease) {
    struct Case {
        float hold;
        bool charged;
    };
    for (const Case c : {Case{0.2f, false}, Case{0.3f, true}}) {
        SCOPED_TRACE(c.hold);
        Engine e;
        GameObject* o = e.createObject("PullForceFX");
        auto* src = e.createObject("input")->addComponent<HoldSource>();
        auto* fx = o->addComponent<csPullForceFX>();
        std::vector<ParticleSystem*> streams;
        // The loop goes over the addresses of the four stream fields, so that assigning through h
        // fills the component's own fields and not copies of them.
        for (auto* h : {&fx->PP_A, &fx->PP_B, &fx->PP_C, &fx->PP_D}) {
            streams.push_back(e.createObject("stream", o)->addComponent<ParticleSystem>(64));
            // Starts silent, so a rate seen later was written by the effect and is not the
            // particle system's own.
            streams.back()->rateOverTime = 0.f;
            *h = streams.back();
        }
        const float dt = 1.f / 100.f;
        src->holding = true;
        // The small tolerance keeps float drift in t from adding a frame: 0.2 s is meant to be 20
        // frames and 0.3 s to be 30.
        for (float t = 0.f; t < c.hold - 1e-4f; t += dt) e.runFrame(dt);
        if (c.charged) {
            EXPECT_GT(fx->Emission, 0.5f);
            EXPECT_LT(fx->Emission, csPullForceFX::kFullEmission);  // still ramping
            for (auto* s : streams) EXPECT_FLOAT_EQ(s->rateOverTime, fx->Emission);
        } else {
            EXPECT_EQ(fx->Emission, 0.f);
            EXPECT_EQ(streams[0]->rateOverTime, 0.f);
        }
        src->holding = false;
        // 1.5 s without a raise, time for the emission to fade out. The hold time must be back at
        // zero too, or a later hold would begin with part of its wait already counted.
        for (int i = 0; i < 150; ++i) e.runFrame(dt);
        EXPECT_EQ(fx->Emission, 0.f);
        EXPECT_EQ(fx->hold_time, 0.f);
    }
}

TEST(ScreenCostrainTest, PercentagesAreTakenInWholePixelsAndTheObjectStandsThere) {
    Engine e;
    ScriptedInput input;
    // A width that is no multiple of 100 tells the two ways of counting apart: one percent is 19
    // whole pixels here, where 2000 would give 20 either way. The height does the same, 1080
    // giving 10 and so 25 x 10 = 250, not 270.
    input.setViewportSize(Vec2(1999.f, 1080.f));
    e.addInputSource(&input);
    GameObject* cam = e.createObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<Camera>();
    auto* pin = e.createObject("pin")->addComponent<csScreenCostrain>();
    pin->pX = 50.f;
    pin->pY = 25.f;
    pin->depth = 4.f;
    EXPECT_EQ(pin->screenPoint(1999, 1080), Vec2(950.f, 250.f));  // 50 x 19, not 50 x 19.99
    e.runFrame(1.f / 60.f);
    const Vec3 s = camera->worldToScreenPoint(pin->transform().position(), Vec2(1999.f, 1080.f));
    EXPECT_NEAR(s.x, 950.f, 0.5f);
    EXPECT_NEAR(s.y, 1080.f - 250.f, 0.5f);  // window pixels count from the top
    // Depth is the distance along the camera's forward axis, hence the dot product. The straight
    // line to a point off the centre of the view is longer than 4.
    EXPECT_NEAR(glm::dot(pin->transform().position() - cam->transform().position(), cam->transform().forward()), 4.f,
                1e-3f);
    // The input is declared after the engine and so is destroyed before it. Taking it out here
    // keeps the engine from holding a pointer to a dead object.
    e.removeInputSource(&input);
}

TEST(AudioWaveTest, GlowsWithTheLoudnessOfWhatItPlaysAndSaysWhenItHasNoSource) {
    Engine e;
    SoundClip clip;
    clip.sampleRate = 22050;
    clip.samples.assign(22050, 0);
    // The sign alternates, so a plain average would come to about zero; the expected 0.5 needs the
    // size of the samples, 16384 of 32768. One second of them outlasts the 0.16 s played below.
    for (std::size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = (i % 2 ? 1 : -1) * 16384;  // half loud
    e.sounds().registerClip("voice_test", std::move(clip));
    GameObject* o = e.createObject("narrator");
    auto* voice = o->addComponent<AudioSource>("voice_test");
    auto* r = o->addComponent<MeshRenderer>("sphere", Material::lit(Color(1.f, 1.f, 1.f, 1.f)));
    auto* wave = o->addComponent<csAudioWave>();
    wave->Mat = r;
    voice->play();
    for (int i = 0; i < 8; ++i) e.runFrame(0.02f);  // past the first 0.1 s
    EXPECT_NEAR(wave->clipLoudness, 0.5f, 0.01f);
    // Loudness is scaled by 15 into the emission, so half loud gives about 7.5, well above 1.
    EXPECT_NEAR(r->material().emission().r, 0.5f * 15.f, 0.2f);
    voice->stop();
    for (int i = 0; i < 8; ++i) e.runFrame(0.02f);
    EXPECT_EQ(wave->clipLoudness, 0.f);

    // The message is looked for with no frame run in between, so it has to be logged while the
    // component is being added.
    e.createObject("mute")->addComponent<csAudioWave>();
    EXPECT_TRUE(e.log().contains("csAudioWave.Awake: there was no audioSource set."));
}

TEST(LookAtShipTest, FacesTheShipUnlessItKeepsItsOwnDirection) {
    Engine e;
    // The ship is found by the object name "Player"; neither label nor sign is handed a reference
    // to it. From the origin it lies along +x, so facing it means a forward of (1, 0, 0).
    e.createObject("Player")->transform().setPosition(Vec3(10.f, 0.f, 0.f));
    auto* facing = e.createObject("label")->addComponent<csLookAtShip>();
    auto* fixed = e.createObject("sign")->addComponent<csLookAtShip>();
    fixed->Default = true;
    fixed->look_dir = Vec3(0.f, 0.f, -1.f);
    e.runFrame(1.f / 60.f);
    EXPECT_NEAR(facing->transform().forward().x, 1.f, 1e-4f);
    EXPECT_NEAR(fixed->transform().forward().z, -1.f, 1e-4f);
}

// --- the asteroid belt ---------------------------------------------------------------------

struct Belt {
    Engine e;
    BeltSpawner* spawner = nullptr;
    explicit Belt(int seed) {
        for (int k = 0; k < 3; ++k)
            e.templates().add("rock_" + std::to_string(k), [k](Engine& en) {
                GameObject* o = en.createObject("rock_" + std::to_string(k));
                o->addComponent<MeshRenderer>("cube", Material::lit(Color(0.5f, 0.5f, 0.5f, 1.f)));
                return o;
            });
        GameObject* o = e.createObject("belt");
        // Moved and turned away from the origin, so that a rock placed in world space by mistake
        // would fall outside the ring when checked in the spawner's frame.
        o->transform().setPosition(Vec3(5.f, -2.f, 40.f));
        o->transform().setRotation(EulerDegrees(10.f, 30.f, 0.f));
        spawner = o->addComponent<BeltSpawner>();
        spawner->cubeTemplates = {"rock_0", "rock_1", "rock_2"};
        spawner->cubeDensity = 40;
        spawner->seed = seed;
        spawner->innerRadius = 20.f;
        spawner->outerRadius = 30.f;
        spawner->height = 4.f;
        spawner->minOrbitSpeed = 1.f;
        spawner->maxOrbitSpeed = 3.f;
        spawner->minRotationSpeed = 5.f;
        spawner->maxRotationSpeed = 20.f;
        spawner->minScale = 0.5f;
        spawner->maxScale = 2.f;
        e.runFrame(0.02f);
    }
    // The rocks are the spawner's direct children. The reference is to the engine's own list and
    // is good only while this Belt lives.
    const std::vector<GameObject*>& rocks() const { return spawner->gameObject().children(); }
};

// Rocks are compared by index, so the seed must fix their order as well as the template, place,
// turn and size of each. The tests are for exact equality, with no tolerance.
TEST(BeltTest, OneSeedLaysOneBeltAndItsRocksStayInTheRing) {
    Belt a(7), b(7), c(8);
    ASSERT_EQ(a.rocks().size(), 40u);
    ASSERT_EQ(b.rocks().size(), 40u);
    bool differs = false;
    for (std::size_t i = 0; i < a.rocks().size(); ++i) {
        const Transform& ta = a.rocks()[i]->transform();
        const Transform& tb = b.rocks()[i]->transform();
        EXPECT_EQ(a.rocks()[i]->name(), b.rocks()[i]->name());
        EXPECT_EQ(ta.localPosition(), tb.localPosition());
        EXPECT_EQ(ta.localRotation(), tb.localRotation());
        EXPECT_EQ(ta.localScale(), tb.localScale());
        // One rock lying elsewhere is enough; single rocks may coincide between seeds.
        differs = differs || ta.localPosition() != c.rocks()[i]->transform().localPosition();
        // In the spawner's frame: within the ring and its height (scale 1 spawner).
        const Vec3 p = ta.localPosition();
        // Distance within the ring's plane, with the height left out. The height of 4 is spread
        // evenly about that plane, so y may reach 2 either way.
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_GE(r, 20.f - 1e-3f);
        EXPECT_LE(r, 30.f + 1e-3f);
        EXPECT_LE(std::fabs(p.y), 2.f + 1e-3f);
        EXPECT_TRUE(a.rocks()[i]->getComponent<BeltObject>());
    }
    EXPECT_TRUE(differs) << "another seed lays another belt";
}

TEST(BeltTest, ARockOrbitsTheCentreAtItsSpeedAndKeepsItsDistance) {
    Engine e;
    e.setFixedDeltaTime(0.02f);
    GameObject* centre = e.createObject("centre");
    centre->transform().setPosition(Vec3(0.f, 5.f, 0.f));
    GameObject* rock = e.createObject("rock", centre);
    rock->transform().setLocalPosition(Vec3(10.f, 0.f, 0.f));
    auto* b = rock->addComponent<BeltObject>();
    // 90 degrees a second about the y axis: after 50 frames of 0.02 s the rock has gone from x =
    // 10 to x = 0, with z at 10 or -10. The check takes the absolute value and leaves the sense of
    // the turn open.
    b->SetupBeltObject(90.f, 0.f, centre, true, Vec3(0.f, 1.f, 0.f));
    for (int i = 0; i < 50; ++i) e.runFrame(0.02f);  // one second
    const Vec3 p = rock->transform().position() - centre->transform().position();
    EXPECT_NEAR(glm::length(p), 10.f, 1e-3f);
    EXPECT_NEAR(std::fabs(p.z), 10.f, 1e-2f);  // a quarter turn about the centre's up
    EXPECT_NEAR(p.y, 0.f, 1e-4f);
}

}  // namespace

namespace {

// The fog switch follows the component while it is there (changes show the next frame)
// and goes back to what the camera had when it leaves; without a camera it says so.
TEST(FogLayerTest, SwitchesItsCameraAndGivesTheSwitchBack) {
    Engine e;
    GameObject* o = e.createObject("cam");
    auto* cam = o->addComponent<Camera>();
    auto* fog = o->addComponent<csFogLayer>();
    // Already on before a frame has run: adding the layer switches the fog, while later changes to
    // EnableFog are read in the next frame.
    EXPECT_TRUE(cam->fog.enabled);
    fog->EnableFog = false;
    e.runFrame(1.f / 60.f);
    EXPECT_FALSE(cam->fog.enabled);
    fog->EnableFog = true;
    e.runFrame(1.f / 60.f);
    EXPECT_TRUE(cam->fog.enabled);
    // Removes the component and leaves the camera. The fog is on at this moment, so finding it off
    // afterwards shows that the earlier state was put back.
    e.destroy(fog);
    e.runFrame(1.f / 60.f);
    EXPECT_FALSE(cam->fog.enabled) << "the camera had no haze before";

    GameObject* bare = e.createObject("no camera");
    bare->addComponent<csFogLayer>();
    e.runFrame(1.f / 60.f);
    EXPECT_TRUE(e.log().contains("csFogLayer on \"no camera\": no camera, nothing is hazed"));
}

}  // namespace
