// Animation clips: where an object is at each frame of a clip, how cross-fades and
// blends weigh clips, clip lengths, and when isPlaying turns false — headless.
#include <gtest/gtest.h>

#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderWorld.h"

using namespace quellix::platform;

namespace {

// Steps a real Engine by hand and reads back the mover's local x, so the state of a clip shows up
// as one number. Two builders supply most clips: moveX slides from 0 to a target, which makes x a
// measure of time, and holdX stays put, which makes x a measure of weight. A clip is added before
// the frames that should show it, since those frames apply the pose. The first frame after a fresh
// play() applies time 0, so after n frames the clip stands at (n - 1) * 0.1 s.
constexpr float kDt = 0.1f;  // frames are clamped to 0.1 s, so tests step at most that
constexpr float kLen = 0.4f;

// With the default target x grows by 2.5 for each 0.1 s of clip time, so an expected x can be read
// straight back as a time.
AnimationClip moveX(WrapMode mode, float to = 10.f) {
    AnimationClip c(mode);
    c.position(0.f, Vec3(0.f)).position(kLen, Vec3(to, 0.f, 0.f));
    return c;
}

// Equal keys make the pose independent of clip time, leaving only the weight to move x. Looping
// keeps the clip from ending by itself while a fade is being measured.
AnimationClip holdX(float x) {
    AnimationClip c(WrapMode::Loop);
    c.position(0.f, Vec3(x, 0.f, 0.f)).position(kLen, Vec3(x, 0.f, 0.f));
    return c;
}

// Members initialise in the order they are declared, so engine has to stay first: obj comes from
// it and anim from obj.
struct AnimationFixture : ::testing::Test {
    Engine engine;
    GameObject* obj = engine.createObject("Mover");
    Animation* anim = obj->addComponent<Animation>();

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kDt);
    }
    float x() const { return obj->transform().localPosition().x; }
};

struct WrapCase {
    WrapMode mode;
    int frames;  // frames run after play(); the first applies time 0
    float x;
    bool playing;
};

// TEST_P needs the parameter interface as well as the fixture; joining them here leaves the plain
// fixture usable with TEST_F.
class AnimationWrapTest : public AnimationFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(AnimationWrapTest, PositionAtFrame) {
    const WrapCase& c = GetParam();
    anim->playAutomatically = false;
    anim->addClip("Move", moveX(c.mode));
    ASSERT_TRUE(anim->play("Move"));
    frames(c.frames);
    EXPECT_NEAR(x(), c.x, 1e-4f);
    EXPECT_EQ(anim->isPlaying("Move"), c.playing);
    // With a single clip on the component, the overload without a name must give the same answer
    // as the named one.
    EXPECT_EQ(anim->isPlaying(), c.playing);
}

INSTANTIATE_TEST_SUITE_P(Timing, AnimationWrapTest,
                         ::testing::Values(WrapCase{WrapMode::Once, 1, 0.f, true},        // time 0
                                           WrapCase{WrapMode::Once, 2, 2.5f, true},       // 0.1 s
                                           WrapCase{WrapMode::Once, 4, 7.5f, true},       // 0.3 s
                                           WrapCase{WrapMode::Once, 5, 10.f, false},      // reaches 0.4 s: last key, stops
                                           WrapCase{WrapMode::Once, 8, 10.f, false},      // stays at the end
                                           WrapCase{WrapMode::Loop, 6, 2.5f, true},       // 0.5 s wraps to 0.1
                                           WrapCase{WrapMode::PingPong, 6, 7.5f, true},   // 0.5 s comes back to 0.3
                                           WrapCase{WrapMode::PingPong, 9, 0.f, true},    // 0.8 s: back at the start
                                           WrapCase{WrapMode::ClampForever, 9, 10.f, true}));

TEST_F(AnimationFixture, CrossFadeMovesWeightsLinearlyAndStopsTheOldClip) {
    anim->playAutomatically = false;
    anim->addClip("A", holdX(0.f));
    anim->addClip("B", holdX(10.f));
    anim->play("A");
    frames(1);
    EXPECT_FLOAT_EQ(x(), 0.f);
    // A fade of 0.4 s stepped by 0.1 s shifts a quarter of the weight per frame. A holds 0 and B
    // holds 10, so x is ten times B's weight.
    ASSERT_TRUE(anim->crossFade("B", kLen));
    // weight of B after each frame: 0.25, 0.5, 0.75, 1
    const float expected[] = {2.5f, 5.f, 7.5f, 10.f};
    for (float e : expected) {
        frames(1);
        EXPECT_NEAR(x(), e, 1e-4f);
        EXPECT_NEAR(anim->weight("A") + anim->weight("B"), 1.f, 1e-5f);
    }
    EXPECT_FALSE(anim->isPlaying("A"));
    EXPECT_TRUE(anim->isPlaying("B"));
    EXPECT_FLOAT_EQ(anim->weight("B"), 1.f);
}

TEST_F(AnimationFixture, BlendAddsAWeightedClipAndPartialWeightKeepsTheRestPose) {
    anim->playAutomatically = false;
    anim->addClip("A", holdX(0.f));
    anim->addClip("B", holdX(10.f));
    anim->play("A");
    // A fade time of 0 gives B its weight at once. A keeps weight 1, so the weights total 1.5 and
    // x is 5 / 1.5, about 3.33.
    anim->blend("B", 0.5f, 0.f);
    frames(1);
    EXPECT_NEAR(x(), 10.f * 0.5f / 1.5f, 1e-4f);  // weighted average of both clips

    anim->stop();
    // A total weight below 1 leaves the rest to the object's own pose: 4 + (10 - 4) * 0.5 = 7.
    obj->transform().setLocalPosition(Vec3(4.f, 0.f, 0.f));
    anim->blend("B", 0.5f, 0.f);
    frames(1);
    EXPECT_NEAR(x(), 7.f, 1e-4f);  // half way from where it stood to the clip
    anim->blend("B", 0.f, 0.2f);   // fading out to nothing stops it
    frames(2);
    EXPECT_FALSE(anim->isPlaying("B"));
}

TEST_F(AnimationFixture, PlayDoesNotRewindAPlayingClipButRewindDoes) {
    anim->playAutomatically = false;
    anim->addClip("Move", moveX(WrapMode::Once));
    anim->play("Move");
    frames(3);
    EXPECT_FLOAT_EQ(anim->time("Move"), 0.2f);
    anim->play("Move");
    frames(1);
    EXPECT_FLOAT_EQ(anim->time("Move"), 0.3f);
    anim->rewind("Move");
    frames(1);
    // After rewind() the next frame already advances to 0.1 s, unlike the first frame after a
    // fresh play(), which shows time 0.
    EXPECT_FLOAT_EQ(anim->time("Move"), 0.1f);
    anim->stop("Move");
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationFixture, ClipLengthsAndUnknownNames) {
    AnimationClip keyed = moveX(WrapMode::Once);
    keyed.scale(1.6f, 2.f);  // the last key of any track sets the length
    AnimationClip fixed(WrapMode::Once);
    fixed.position(0.f, Vec3(0.f));
    fixed.setLength(2.5f);
    anim->addClip("Keyed", keyed);
    anim->addClip("Fixed", fixed);
    EXPECT_FLOAT_EQ(anim->clipLength("Keyed"), 1.6f);
    EXPECT_FLOAT_EQ(anim->clipLength("Fixed"), 2.5f);
    EXPECT_FLOAT_EQ(anim->clipLength("Nope"), 0.f);
    // Checked before play("Nope") is called, so the message has to come from the clipLength()
    // lookup.
    EXPECT_TRUE(engine.log().contains("has no clip \"Nope\""));
    EXPECT_FALSE(anim->play("Nope"));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationFixture, DefaultClipPlaysWhenTheComponentStarts) {
    anim->addClip("Idle", moveX(WrapMode::Loop));
    // The first clip added becomes the default; the next frame then starts it with no call to
    // play().
    EXPECT_EQ(anim->defaultClip, "Idle");
    frames(1);
    EXPECT_TRUE(anim->isPlaying("Idle"));
}

TEST_F(AnimationFixture, ColorVisibilityAndChildTracks) {
    auto* r = obj->addComponent<MeshRenderer>("sphere", Material::lit(Color(1.f, 0.f, 0.f)));
    GameObject* child = engine.createObject("Star", obj);
    AnimationClip c(WrapMode::Once);
    c.color(0.f, Color(1.f, 0.f, 0.f)).color(kLen, Color(0.f, 0.f, 1.f));
    c.visible(0.f, true).visible(kLen / 2.f, false);
    // The name sends these keys to the child called "Star"; the tracks without a name act on the
    // animated object itself.
    c.scale(0.f, 0.f, "Star").scale(kLen, 2.f, "Star");
    anim->playAutomatically = false;
    anim->addClip("Pop", c);
    anim->play("Pop");
    frames(3);  // half way
    EXPECT_TRUE(r->material().color() == Color(0.5f, 0.f, 0.5f));
    EXPECT_FALSE(r->enabled());
    // Hiding works by disabling the renderer, which also takes it out of the render world's list.
    EXPECT_TRUE(engine.renderWorld().meshRenderers.empty());
    EXPECT_FLOAT_EQ(child->transform().localScale().y, 1.f);

    AnimationClip missing(WrapMode::Once);
    missing.position(1.f, Vec3(1.f), "NoSuchChild");
    anim->addClip("Broken", missing);
    anim->play("Broken");
    // The missing target is reported by play() itself, before any frame has run.
    EXPECT_TRUE(engine.log().contains("animates \"NoSuchChild\", which does not exist"));
    frames(2);  // and nothing breaks
}

}  // namespace
