// Routine timing: when a routine runs, resumes and ends relative to the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace quellix::platform;

namespace {

// Pins down where routines run inside a frame. Runner's routines append entries of the form
// label@frame to a trace owned by the fixture, and its Update and LateUpdate do the same, so the
// order of the entries is the order of events. A test starts routines on the runner, advances the
// engine with runFrame() and filters the trace with only(). The trace pointer must be set before
// the first frame, since mark() follows it.
struct Runner : Component {
    std::vector<std::string>* trace = nullptr;
    void mark(const std::string& s) { trace->push_back(s + "@" + std::to_string(engine().frame())); }

    // The label is taken by value so that the coroutine keeps its own copy across the wait; a
    // reference would outlive the caller's temporary string.
    Routine waitThenMark(float s, std::string label) {
        mark(label + ":start");
        co_await wait(s);
        mark(label + ":end");
    }
    Routine everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            mark("tick");
            co_await next_frame();
        }
    }
    Routine inner() {
        mark("inner:start");
        co_await wait(0.05f);
        mark("inner:end");
    }
    Routine outer() {
        mark("outer:start");
        co_await inner();
        mark("outer:after");
        co_return;
        mark("never");
    }
    Routine forever() {
        for (;;) co_await next_frame();
    }
    void Update() override { mark("Update"); }
    void LateUpdate() override { mark("Late"); }
};

struct RoutineTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> trace;
    Runner* runner = nullptr;
    void SetUp() override {
        runner = engine.createObject("r")->addComponent<Runner>();
        runner->trace = &trace;
        // The tests start their routines while frame() is still 1 and the time is 0.01, which is
        // why the first marks read @1. Clearing the trace then drops this frame's own Update and
        // Late entries.
        engine.runFrame(0.01f);  // frame 1: started
        trace.clear();
    }
    std::vector<std::string> only(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& t : trace)
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
};

TEST_F(RoutineTest, WaitResumesAfterUpdateOfTheFirstFrameThatIsDue) {
    runner->startRoutine(runner->waitThenMark(0.05f, "w"));  // at t = 0.01, runs at once
    for (int i = 0; i < 6; ++i) engine.runFrame(0.01f);  // frames 2..7, t = 0.02 .. 0.07
    // The wait is due at 0.01 + 0.05 = 0.06 s, the time that frame 6 reaches.
    EXPECT_EQ(only("w"), (std::vector<std::string>{"w:start@1", "w:end@6"}));
    // Resumed between that frame's Update and LateUpdate.
    auto it = std::find(trace.begin(), trace.end(), "w:end@6");
    ASSERT_NE(it, trace.end());
    EXPECT_EQ(*(it - 1), "Update@6");
    EXPECT_EQ(*(it + 1), "Late@6");
}

TEST_F(RoutineTest, ZeroWaitAndNextFrameResumeNextFrame) {
    runner->startRoutine(runner->waitThenMark(0.f, "z"));
    runner->startRoutine(runner->everyFrame(3));
    // Three frames would be the minimum: after tick@3 the routine is still suspended, and its loop
    // ends when frame 4 resumes it.
    for (int i = 0; i < 4; ++i) engine.runFrame(0.01f);
    EXPECT_EQ(only("z"), (std::vector<std::string>{"z:start@1", "z:end@2"}));
    EXPECT_EQ(only("tick"), (std::vector<std::string>{"tick@1", "tick@2", "tick@3"}));
    EXPECT_EQ(engine.routines().running(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideAndContinuesAfter) {
    runner->startRoutine(runner->outer());
    for (int i = 0; i < 7; ++i) engine.runFrame(0.01f);
    // Awaiting inner() starts it in the same frame, and outer goes on in the very frame in which
    // inner ends.
    EXPECT_EQ(only("o"), (std::vector<std::string>{"outer:start@1", "outer:after@6"}));
    EXPECT_EQ(only("i"), (std::vector<std::string>{"inner:start@1", "inner:end@6"}));
}

TEST_F(RoutineTest, StopAndOwnerDestructionEndRoutines) {
    const RoutineId a = runner->startRoutine(runner->waitThenMark(0.02f, "a"));
    runner->startRoutine(runner->forever());
    EXPECT_EQ(engine.routines().running(), 2u);
    runner->stopRoutine(a);
    EXPECT_FALSE(engine.routines().isRunning(a));
    // A step of 0.05 s is past the 0.02 s wait, so a routine still alive would have marked a:end
    // here.
    engine.runFrame(0.05f);
    EXPECT_EQ(only("a"), (std::vector<std::string>{"a:start@1"}));
    engine.destroy(&runner->gameObject());
    engine.runFrame(0.01f);
    EXPECT_EQ(engine.routines().running(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutines) {
    runner->startRoutine(runner->waitThenMark(0.02f, "d"));
    runner->gameObject().setActive(false);
    EXPECT_EQ(engine.routines().running(), 0u);
    runner->gameObject().setActive(true);
    // An id of 0 means that the start was refused, so a nonzero one shows that the reactivated
    // object takes new routines.
    EXPECT_EQ(runner->startRoutine(runner->forever()) != 0, true);
    runner->gameObject().setActive(false);
    EXPECT_EQ(runner->startRoutine(runner->forever()), 0u);  // inactive objects run none
}

}  // namespace
