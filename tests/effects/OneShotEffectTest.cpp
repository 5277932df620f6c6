// One-shot effects: csAutoDestroy leaves once its sounds and bursts are over (and never
// later than its bound); csPointUI shows its text and leaves after 1.5 seconds.
#include <gtest/gtest.h>

#include "effects/csAutoDestroy.h"
#include "effects/csPointUI.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/UIText.h"
#include "platform/core/CompilerQuirks.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

constexpr float kFrame = 1.f / 72.f;

// Runs whole frames until the time is covered, so it rounds up: 0.45 s is 32.4 frames and runs 33.
// Each call rounds by itself, so a sum of calls may overrun by a frame apiece. The tolerance stops
// float drift from adding another.
void frames(Engine& e, float seconds) {
    for (float t = 0.f; t < seconds - 1e-4f; t += kFrame) e.runFrame(kFrame);
}

// A constant non-zero sample will do, since the tests using it depend on the clip's length and not
// on its sound.
SoundClip clipOf(float seconds) {
    SoundClip c;
    c.samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(c.sampleRate)), 500);
    return c;
}

TEST(AutoDestroy, LeavesWhenItsSoundHasPlayed) {
    struct Case {
        const char* clip;
        float pitch;
        float stays, goneBy;
    };
    // Each case brackets the end: the object must still stand after stays and be gone by goneBy.
    // Half a second at pitch 2 lasts 0.25 s, between 0.2 and 0.32.
    const Case cases[] = {
        {"half_second", 1.f, 0.45f, 0.6f},
        {"half_second", 2.f, 0.2f, 0.32f},  // a higher pitch ends sooner
        {"no_such_clip", 1.f, 0.f, kFrame},  // nothing to wait for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clip << " at pitch " << c.pitch);
        Engine e;
        e.sounds().registerClip("half_second", clipOf(0.5f));
        GameObject* obj = e.createObject("sound");
        auto* src = obj->addComponent<AudioSource>(c.clip, false, false);
        src->pitch = c.pitch;
        src->play();
        obj->addComponent<csAutoDestroy>();
        // The handle turns false once the object is destroyed, where the raw pointer would dangle.
        Handle<GameObject> h(obj);
        if (c.stays > 0.f) {
            frames(e, c.stays);
            EXPECT_TRUE(h);
        }
        frames(e, c.goneBy - c.stays);
        EXPECT_FALSE(h);
    }
}

TEST(AutoDestroy, WaitsForItsBurstAndBoundsWhatWouldNeverEnd) {
    Engine e;
    // The particles sit on a child while csAutoDestroy is on the parent, so the wait has to take
    // in the children.
    GameObject* burst = e.createObject("burst");
    auto* ps = e.createObject("particles", burst)->addComponent<ParticleSystem>(32);
    ps->looping = false;
    ps->burstCount = 20;
    ps->rateOverTime = 0.f;
    ps->duration = 0.1f;
    ps->lifetime = 0.5f;
    // No spread in the particles, so the burst's end can be foretold: they live 0.5 s and must be
    // there at about 0.4 s and gone by about 0.7 s.
    ps->randomness = 0.f;
    ps->stop(true);
    ps->play();  // again, now that it is set up: it first played as soon as it was added
    burst->addComponent<csAutoDestroy>();

    GameObject* forever = e.createObject("loop");
    forever->addComponent<AudioSource>("long", true, false);
    e.sounds().registerClip("long", clipOf(1.f));
    forever->getComponent<AudioSource>()->play();
    forever->addComponent<csAutoDestroy>()->maxLifetime = 2.f;

    Handle<GameObject> b(burst), f(forever);
    frames(e, 0.4f);
    EXPECT_TRUE(b) << "particles still alive";
    frames(e, 0.3f);
    EXPECT_FALSE(b);
    // With frames rounded up, this reaches about 1.92 s, just short of the 2 s bound; the next
    // call goes on to about 2.13 s, just past it.
    frames(e, 1.2f);
    EXPECT_TRUE(f);
    frames(e, 0.2f);
    EXPECT_FALSE(f) << "a looping sound is cut at maxLifetime";
}

TEST(PointUI, ShowsItsTextAndLeavesAfterOneAndAHalfSeconds) {
    Engine e;
    GameObject* obj = e.createObject("points");
    // Without gravity the climb checked below comes from the throw alone.
    obj->addComponent<Rigidbody>()->setUseGravity(false);
    auto* label = e.createObject("txt", obj)->addComponent<UIText>("old");
    auto* pop = obj->addComponent<csPointUI>();
    pop->ScoreText = label;
    QX_BOGUS_RESTRICT_BEGIN
    pop->ui_text = "7";
    QX_BOGUS_RESTRICT_END
    Handle<GameObject> h(obj);
    e.runFrame(kFrame);
    EXPECT_EQ(label->text(), "7");
    EXPECT_TRUE(pop->RB);
    EXPECT_EQ(pop->burst_velocity.y, 1.f);
    EXPECT_LE(std::abs(pop->burst_velocity.x), 1.f);
    EXPECT_LE(std::abs(pop->burst_velocity.z), 1.f);
    // About 0.32 s in all. A speed of 1 would have covered less than the 0.5 asked for, so the
    // throw must be stronger than burst_velocity.y taken as a plain speed.
    frames(e, 0.3f);
    EXPECT_GT(obj->transform().position().y, 0.5f) << "thrown upwards";
    // Brings the total to about 1.43 s, and the last call to about 1.58 s, on either side of the
    // 1.5 s.
    frames(e, 1.1f);
    EXPECT_TRUE(h);
    frames(e, 0.15f);
    EXPECT_FALSE(h);
}

}  // namespace
