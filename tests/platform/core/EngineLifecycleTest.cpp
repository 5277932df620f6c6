// Lifecycle order, frame order, destruction and scene loads, observed through a probe
// component that records every callback it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace quellix::platform;

namespace {

// Drives an Engine frame by frame and compares the callbacks its components receive with exact
// lists. Probes append their name and the callback to this shared list, and take hands it over and
// empties it, so each check sees only what happened since the last. The frame tests rely on a
// fixed step of 0.02 s, with unused time carried to the next frame. Destruction and requested
// scene loads wait for the end of a frame, which is why many checks look both before and after
// runFrame. Later tests cover templates, event connections and transforms.
std::vector<std::string> g_calls;

class Probe : public Component {
public:
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    // Optional hooks let a test act from inside a callback, for instance to create or destroy
    // objects in mid-frame.
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onStart;

protected:
    void rec(const char* what) { g_calls.push_back(name + "." + what); }
    void Awake() override { rec("Awake"); }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override {
        // Recorded before the hook runs, so whatever the hook sets off stands after this entry in
        // the list.
        rec("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { rec("FixedUpdate"); }
    void Update() override {
        rec("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { rec("LateUpdate"); }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }
};

struct EngineTest : ::testing::Test {
    Engine engine;
    // The list is global and outlives each test's engine, so it may still hold the teardown of the
    // test before.
    void SetUp() override { g_calls.clear(); }
    std::vector<std::string> take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(EngineTest, FrameRunsCallbacksInOrder) {
    // Awake and OnEnable come from addComponent itself, before any frame; Start waits for the
    // first one.
    engine.createObject("a")->addComponent<Probe>("a");
    EXPECT_EQ(take(), (Calls{"a.Awake", "a.OnEnable"}));
    engine.runFrame(0.02f);  // exactly one fixed step
    EXPECT_EQ(take(), (Calls{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    engine.runFrame(0.01f);  // half a step: no FixedUpdate this frame
    EXPECT_EQ(take(), (Calls{"a.Update", "a.LateUpdate"}));
    // The two halves add up to one step, so the fixed pass runs again.
    engine.runFrame(0.01f);
    EXPECT_EQ(take(), (Calls{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, LongFrameIsClampedAndStepsCapped) {
    engine.createObject("a")->addComponent<Probe>("a");
    engine.runFrame(5.f);  // clamped to 0.1 s: five steps
    int fixed = 0;
    // Only the fixed passes are counted: 0.1 s at 0.02 s a step makes five, where the unclamped 5
    // s would make 250.
    for (auto& c : take()) fixed += c == "a.FixedUpdate";
    EXPECT_EQ(fixed, 5);
    EXPECT_NEAR(engine.time().time(), Time::kMaxFrameTime, 1e-6);
}

TEST_F(EngineTest, ObjectMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    auto* a = engine.createObject("a")->addComponent<Probe>("a");
    a->onUpdate = [this](Probe& p) {
        // Limited to the first frame; otherwise every update would add another b.
        if (p.engine().frame() == 1) p.engine().createObject("b")->addComponent<Probe>("b");
    };
    engine.runFrame(0.01f);
    // b wakes at once, in the middle of a's update, but gets neither Update nor LateUpdate in this
    // frame.
    EXPECT_EQ(take(), (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    engine.runFrame(0.01f);
    // Start comes ahead of all passes, and each pass then goes through both objects in creation
    // order. The fixed step is made up of the 0.01 s from each frame.
    EXPECT_EQ(take(), (Calls{"b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                             "b.LateUpdate"}));
}

TEST_F(EngineTest, DisabledComponentIsAwakeButNotEnabledOrStarted) {
    auto* o = engine.createObject("a");
    auto* p = o->addComponent<Probe>("a");
    // Drops the Awake and OnEnable from adding the component.
    take();
    p->setEnabled(false);
    p->setEnabled(true);
    p->setEnabled(true);  // no change, no callback
    EXPECT_EQ(take(), (Calls{"a.OnDisable", "a.OnEnable"}));
    o->setActive(false);
    // A whole frame while inactive: no Start and no updates, only the OnDisable from setActive.
    engine.runFrame(0.02f);
    EXPECT_EQ(take(), (Calls{"a.OnDisable"}));
    o->setActive(true);
    engine.runFrame(0.01f);
    // Start was still owed and comes in the first active frame. Awake is not repeated, and 0.01 s
    // is too short for a fixed step because the inactive frame used up its own.
    EXPECT_EQ(take(), (Calls{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, InactiveParentDefersAwakeUntilActivated) {
    auto* parent = engine.createObject("p");
    parent->setActive(false);
    auto* child = engine.createObject("c", parent);
    // The child is active itself, but its parent is not, so adding the component wakes nothing
    // yet.
    child->addComponent<Probe>("c");
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(true);
    EXPECT_EQ(take(), (Calls{"c.Awake", "c.OnEnable"}));
}

TEST_F(EngineTest, DestructionHappensAtEndOfFrameChildrenFirst) {
    auto* parent = engine.createObject("p");
    parent->addComponent<Probe>("p");
    auto* child = engine.createObject("c", parent);
    child->addComponent<Probe>("c");
    Handle<GameObject> hp(parent), hc(child);
    // Gets the Start calls over with and leaves 0.01 s in hand, which is why the next frame of
    // 0.01 s has a FixedUpdate.
    engine.runFrame(0.01f);
    take();
    // Created last, so p and c have already had their Update when k asks for the destruction.
    auto* killer = engine.createObject("k")->addComponent<Probe>("k");
    bool handleSetAfterRequest = false;
    killer->onUpdate = [&](Probe& p) {
        p.engine().destroy(parent);
        // Read right after the request, inside the frame; the object must still exist at this
        // point.
        handleSetAfterRequest = static_cast<bool>(hp);
    };
    engine.runFrame(0.01f);
    const Calls calls = take();
    // Objects ahead of the requester still updated; after the request nothing of the
    // doomed tree runs, and teardown comes last, children first.
    const Calls expected{"k.Awake",  "k.OnEnable", "k.Start",  "p.FixedUpdate", "c.FixedUpdate", "k.FixedUpdate",
                         "p.Update", "c.Update",   "k.Update", "k.LateUpdate",
                         "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(handleSetAfterRequest);  // handles read empty only once the object is gone
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_EQ(engine.findByName("c"), nullptr);
}

TEST_F(EngineTest, DestroyedBeforeStartNeverStarts) {
    auto* o = engine.createObject("a");
    o->addComponent<Probe>("a");
    engine.destroy(o);
    engine.runFrame(0.02f);
    // The request comes before the first frame. OnDisable and OnDestroy still pair up with the
    // OnEnable and Awake that took place, but Start and the passes are left out.
    EXPECT_EQ(take(), (Calls{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(EngineTest, FindByTagInCreationOrderAndByName) {
    auto* a = engine.createObject("a");
    auto* b = engine.createObject("b");
    auto* c = engine.createObject("c", a);
    // Tagged in reverse, so a result in tagging order would differ from the creation order
    // expected below.
    for (auto* o : {c, b, a}) o->setTag("ball");
    const std::vector<GameObject*> expected{a, b, c};
    EXPECT_EQ(engine.findAllByTag("ball"), expected);
    b->setActive(false);
    // An inactive object keeps its tag but is left out of the search.
    EXPECT_EQ(engine.findAllByTag("ball"), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(engine.findByName("c"), c);
    EXPECT_EQ(a->find("c"), c);
    EXPECT_EQ(engine.findByName("zzz"), nullptr);
}

TEST_F(EngineTest, SceneLoadDestroysAllButSurvivorsAndNotifies) {
    int built = 0;
    engine.scenes().add("Menu", 0, [&](Engine& e) {
        ++built;
        e.createObject("menu_root")->addComponent<Probe>("m");
    });
    engine.scenes().add("GameScene", 1, [&](Engine& e) { e.createObject("game_root")->addComponent<Probe>("g"); });
    struct Listener {
        std::vector<std::string> seen;
        void onLoaded(const std::string& n, int i) { seen.push_back(n + ":" + std::to_string(i)); }
    } listener;
    // Attached before the first load, because loadSceneNow also raises sceneLoaded.
    engine.scenes().sceneLoaded.attach<&Listener::onLoaded>(&listener);

    ASSERT_TRUE(engine.loadSceneNow("Menu"));
    auto* keeper = engine.createObject("keeper");
    // Without this the keeper would go with the Menu scene it was made in.
    engine.keepAcrossLoads(keeper);
    engine.runFrame(0.01f);
    take();
    // This load goes by index, where the others use the name. It only files a request; the scene
    // changes at the end of the next frame.
    EXPECT_TRUE(engine.scenes().load(1));
    EXPECT_NE(engine.findByName("menu_root"), nullptr);  // not before the end of the frame
    engine.runFrame(0.01f);
    const Calls calls = take();
    // The frame begins with the usual passes of m, so only its end is compared: the old scene is
    // torn down completely before the new one is built.
    const Calls tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail, (Calls{"m.OnDisable", "m.OnDestroy", "g.Awake", "g.OnEnable"}));
    EXPECT_EQ(engine.findByName("menu_root"), nullptr);
    EXPECT_NE(engine.findByName("game_root"), nullptr);
    EXPECT_EQ(engine.findByName("keeper"), keeper);
    EXPECT_EQ(engine.scenes().activeName(), "GameScene");
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"Menu:0", "GameScene:1"}));
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 0.f, 1e-6);
    engine.runFrame(0.25f);
    // The time since the load starts from zero and advances by the clamped 0.1 s, not by 0.25 s.
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 0.1f, 1e-5);  // clamped frame

    EXPECT_FALSE(engine.scenes().load("Nowhere"));
    EXPECT_TRUE(engine.log().contains("Scene not found: \"Nowhere\""));

    // Adding a scene name again replaces what it builds.
    engine.scenes().add("Menu", 0, [](Engine& e) { e.createObject("other_menu_root"); });
    ASSERT_TRUE(engine.loadSceneNow("Menu"));
    EXPECT_NE(engine.findByName("other_menu_root"), nullptr);
    EXPECT_EQ(engine.findByName("menu_root"), nullptr);
    // The first builder ran only for the first Menu load; the replacement alone served the second.
    EXPECT_EQ(built, 1);
    // The listener is a local while the engine belongs to the fixture and lives longer, so the
    // event must not keep its pointer.
    engine.scenes().sceneLoaded.detach<&Listener::onLoaded>(&listener);
}

// A held load waits the frames it is told, so that what its request put up is drawn
// first; a second request in the wait changes the scene, not the wait.
TEST_F(EngineTest, AHeldLoadWaitsItsFramesAndSaysWhenItIsAskedFor) {
    engine.scenes().add("Menu", 0, [](Engine& e) { e.createObject("menu_root"); });
    engine.scenes().add("GameScene", 1, [](Engine& e) { e.createObject("game_root"); });
    engine.scenes().add("Other", 2, [](Engine& e) { e.createObject("other_root"); });
    struct Listener {
        std::vector<std::string> asked;
        void onAsked(const std::string& n, int) { asked.push_back(n); }
    } listener;
    engine.scenes().loadRequested.attach<&Listener::onAsked>(&listener);
    ASSERT_TRUE(engine.loadSceneNow("Menu"));
    EXPECT_TRUE(listener.asked.empty()) << "a load done at once is not announced";

    for (const int hold : {0, 1, 2}) {
        SCOPED_TRACE(hold);
        // Every round starts from Menu with no load waiting. This immediate load is also why the
        // counter is read only afterwards.
        ASSERT_TRUE(engine.loadSceneNow("Menu"));
        listener.asked.clear();
        // Set before the request, so that this request is the one held for that many frames.
        engine.scenes().holdFrames = hold;
        const int before = engine.scenes().loadCount();
        ASSERT_TRUE(engine.scenes().load("GameScene"));
        EXPECT_EQ(listener.asked, std::vector<std::string>{"GameScene"});
        // With a hold of 2 the frames 0 and 1 leave the scene alone and the third one loads. With
        // 0 the loop is skipped and the first frame loads.
        for (int f = 0; f < hold; ++f) {
            engine.runFrame(0.01f);
            EXPECT_EQ(engine.scenes().loadCount(), before) << "frame " << f;
            if (f == 0) {
                // Asked for after one frame of waiting. If this restarted the hold, the load would
                // come too late for the count checked after the loop.
                ASSERT_TRUE(engine.scenes().load("Other"));
            }
        }
        engine.runFrame(0.01f);
        EXPECT_EQ(engine.scenes().loadCount(), before + 1);
        // With no hold there was no waiting frame in which to replace the request, so GameScene
        // itself is loaded.
        EXPECT_EQ(engine.scenes().activeName(), hold > 0 ? "Other" : "GameScene");
        EXPECT_FALSE(engine.scenes().loadPending());
        EXPECT_EQ(listener.asked.size(), 1u) << "the replacement is part of the same change";
    }
    EXPECT_TRUE(engine.log().contains("Scene \"GameScene\" built in "));
    engine.scenes().loadRequested.detach<&Listener::onAsked>(&listener);
}

TEST_F(EngineTest, EachPassKeepsWhoOverridesItAcrossDeactivation) {
    struct Ticks : Component {
        int fixed = 0, late = 0;
        void FixedUpdate() override { ++fixed; }
        void LateUpdate() override { ++late; }
    };
    // Overrides nothing itself. Working out the passes from the class's own members alone would
    // leave it without any.
    struct Inherits : Ticks {};  // its passes come from its base class
    GameObject* o = engine.createObject("ticks");
    auto* own = o->addComponent<Ticks>();
    // Held as the base type so that both counters can be checked in one loop.
    Ticks* inherited = o->addComponent<Inherits>();
    auto* idle = o->addComponent<Component>();  // no pass at all
    for (int i = 0; i < 5; ++i) engine.runFrame(0.02f);
    o->setActive(false);
    // Passes must stop while the object is inactive; a count of 11 below would mean that this
    // frame got through.
    engine.runFrame(0.02f);
    o->setActive(true);
    for (int i = 0; i < 5; ++i) engine.runFrame(0.02f);
    for (Ticks* t : {own, inherited}) {
        // Five frames before and five after, at one fixed step each. A component not put back in a
        // pass would stay at 5, one put back twice would reach 15.
        EXPECT_EQ(t->late, 10);
        EXPECT_EQ(t->fixed, 10);
    }
    EXPECT_TRUE(idle->isActiveAndEnabled());
}

TEST_F(EngineTest, TemplatesBuildTreesPlacedBeforeTheyWake) {
    struct Placed : Component {
        // Starts at a value the test never uses as a position, so an Awake that did not run is
        // told apart from a right one.
        Vec3 seenAtAwake{-1.f};
        int value = 0;
        int valueAtAwake = -1;
        void Awake() override {
            seenAtAwake = transform().position();
            valueAtAwake = value;
        }
    };
    engine.templates().add("Thing", [](Engine& e) {
        auto* root = e.createObject("Thing");
        // The value is set after addComponent and Awake still sees 7. Under instantiate, waking
        // waits until the builder has returned and the root has its position, unlike a plain
        // addComponent on an active object.
        root->addComponent<Placed>()->value = 7;
        e.createObject("Child", root);
        return root;
    });
    GameObject* t = engine.instantiate("Thing", Vec3(1, 2, 3));
    ASSERT_NE(t, nullptr);
    auto* p = t->getComponent<Placed>();
    EXPECT_EQ(p->seenAtAwake, Vec3(1, 2, 3));
    EXPECT_EQ(p->valueAtAwake, 7);
    ASSERT_NE(t->find("Child"), nullptr);
    // The child has no offset of its own, so its world position equals the root's.
    EXPECT_EQ(t->find("Child")->transform().position(), Vec3(1, 2, 3));

    // An unknown name gives a null pointer and a log line, so callers have to check the result.
    EXPECT_EQ(engine.instantiate("paths/Path_99"), nullptr);
    EXPECT_TRUE(engine.log().contains("Missing template \"paths/Path_99\""));
}

// A component that connects in OnEnable and has no OnDisable of its own.
class Listener : public Component {
public:
    // Static, so it outlives each component and engine; a connection left behind would still be
    // counted in its size.
    static inline Event<int> ping;
    int heard = 0;
    void hear(int) { ++heard; }

protected:
    // connect returns a Connection that would detach at the end of this statement; whileEnabled
    // takes it over and holds it until the component is disabled.
    void OnEnable() override { whileEnabled(ping.connect<&Listener::hear>(this)); }
};

TEST_F(EngineTest, ConnectionsMadeInOnEnableLastUntilOnDisable) {
    GameObject* o = engine.createObject("L");
    auto* l = o->addComponent<Listener>();
    Listener::ping.raise(1);
    EXPECT_EQ(l->heard, 1);
    l->setEnabled(false);
    // The pair is really removed, not just skipped while the component is off.
    EXPECT_TRUE(Listener::ping.empty());
    Listener::ping.raise(2);
    EXPECT_EQ(l->heard, 1);
    l->setEnabled(true);  // connected again, once
    o->setActive(false);
    o->setActive(true);
    // The component has been enabled three times by now. Any connection not dropped in between
    // would raise the size and make hear run more than once per ping.
    EXPECT_EQ(Listener::ping.size(), 1u);
    engine.destroy(o);
    engine.runFrame(0.01f);
    EXPECT_TRUE(Listener::ping.empty()) << "destruction disables, and so disconnects";
}

#if QUELLIX_ASSERTS
// Built only when the asserts are on, since without them nothing would stop these calls. Each
// block runs in a child process, and the text is matched against what that process prints to
// stderr.
TEST(EngineDeathTest, ProgrammerMistakesStopWithTheirReason) {
    EXPECT_DEATH(
        {
            Handle<GameObject> none;
            none->setActive(false);
        },
        "an empty handle was dereferenced");
    EXPECT_DEATH(
        {
            Probe loose("loose");
            (void)loose.engine();
        },
        "used before it was added to an object");
}
#endif

TEST_F(EngineTest, TransformWorldAndLocal) {
    auto* parent = engine.createObject("p");
    parent->transform().setLocalPosition(Vec3(10, 0, 0));
    parent->transform().setLocalRotation(AngleAxisDegrees(90, kUp));
    parent->transform().setLocalScale(2.f);
    auto* child = engine.createObject("c", parent);
    child->transform().setLocalPosition(Vec3(0, 0, 1));
    const Vec3 wp = child->transform().position();
    EXPECT_NEAR(wp.x, 12.f, 1e-5);  // +z turned to +x, scaled by 2
    EXPECT_NEAR(wp.z, 0.f, 1e-5);
    child->transform().setPosition(Vec3(10, 0, 4));
    // The world offset from the parent is (0, 0, 4). Undoing the quarter turn makes it (-4, 0, 0),
    // and dividing by the scale of 2 gives -2.
    EXPECT_NEAR(child->transform().localPosition().x, -2.f, 1e-5);
    // Leaving the parent keeps the world pose, so the parent's scale of 2 moves into the child's
    // local scale.
    child->setParent(nullptr);
    EXPECT_NEAR(child->transform().position().z, 4.f, 1e-5);
    EXPECT_NEAR(child->transform().localScale().x, 2.f, 1e-5);

    // The one-walk pose agrees with the three separate reads, non-uniform scales included.
    auto* deep = engine.createObject("d", child);
    child->setParent(parent);
    child->transform().setLocalScale(Vec3(1.f, 3.f, 0.5f));
    child->transform().setLocalRotation(AngleAxisDegrees(30, Vec3(1, 1, 0)));
    deep->transform().setLocalPosition(Vec3(1, 2, 3));
    deep->transform().setLocalRotation(AngleAxisDegrees(-50, kRight));
    Vec3 p, sc;
    Quat q;
    deep->transform().worldPose(p, q, sc);
    EXPECT_NEAR(glm::length(p - deep->transform().position()), 0.f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product does not
    // matter.
    EXPECT_NEAR(std::abs(glm::dot(q, deep->transform().rotation())), 1.f, 1e-5f);
    EXPECT_NEAR(glm::length(sc - deep->transform().lossyScale()), 0.f, 1e-5f);

    // The model matrix and the world position and rotation, kept between reads, follow
    // every change up the chain: its own, a parent's, and a move to another parent.
    auto matches = [&](const char* when) {
        const Mat4& m = deep->transform().localToWorld();
        // The origin shows the translation alone; the other two points also bring in rotation and
        // scale.
        for (const Vec3 local : {Vec3(0.f), Vec3(1, 0, 0), Vec3(0, 2, -1)}) {
            const Vec3 viaMatrix = Vec3(m * Vec4(local, 1.f));
            EXPECT_NEAR(glm::length(viaMatrix - deep->transform().transformPoint(local)), 0.f, 1e-4f) << when;
        }
        Vec3 fresh, freshScale;
        Quat freshRotation;
        deep->transform().worldPose(fresh, freshRotation, freshScale);
        EXPECT_NEAR(glm::length(deep->transform().position() - fresh), 0.f, 1e-4f) << when;
        EXPECT_NEAR(std::abs(glm::dot(deep->transform().rotation(), freshRotation)), 1.f, 1e-5f) << when;
    };
    matches("first read");
    // Nothing has changed since the first read, so this one checks the values as they were kept.
    matches("kept");
    // A change two levels up must reach deep although neither deep nor its parent was touched.
    parent->transform().setLocalPosition(Vec3(-3, 1, 7));
    matches("grandparent moved");
    child->transform().setLocalRotation(AngleAxisDegrees(75, kUp));
    matches("parent turned");
    deep->transform().setLocalScale(Vec3(2.f, 1.f, 1.f));
    matches("own scale");
    auto* other = engine.createObject("o");
    other->transform().setLocalPosition(Vec3(0, 50, 0));
    deep->setParent(other, false);
    matches("reparented");
    // After the move the new parent's changes have to arrive as well; values still tied to the old
    // chain would fail here.
    other->transform().setLocalRotation(AngleAxisDegrees(10, kRight));
    matches("new parent turned");

    auto* looker = engine.createObject("l");
    looker->transform().lookAt(Vec3(0, 0, -5));
    const Vec3 f = looker->transform().forward();
    // lookAt takes a point, not a direction: the target is 5 away, yet forward has length 1.
    EXPECT_NEAR(f.z, -1.f, 1e-5);
}

}  // namespace
