// Events, random draws, interpolation helpers, the log.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

using namespace quellix::platform;

namespace {

// Exercises the event, random, math and log helpers by comparing their results with exact
// sequences or worked numbers. For events, several recorders append to one shared list, so the
// list shows the order of calls across handlers. The random checks run two generators side by side
// from the same seed. The log checks fill, shrink and grow a bounded store of lines and look at
// what is left.
struct Recorder {
    std::vector<std::string>* out;
    std::string name;
    Event<int>* ev = nullptr;
    Recorder* victim = nullptr;
    void on(int v) { out->push_back(name + std::to_string(v)); }
    // Changes the handler list in the middle of a raise; ev and victim must both be set.
    void detachVictim(int v) {
        out->push_back(name + std::to_string(v));
        ev->detach<&Recorder::on>(victim);
    }
    // Records before raising again, and the value falls by one each time, so the recursion ends at
    // 0.
    void reraise(int v) {
        out->push_back(name + std::to_string(v));
        if (v > 0) ev->raise(v - 1);
    }
};

TEST(EventTest, OrderDuplicatesDetachAndSnapshot) {
    std::vector<std::string> out;
    Event<int> ev;
    ev.raise(1);  // no handlers: nothing happens
    Recorder a{&out, "A"}, b{&out, "B"}, c{&out, "C", &ev, &b};
    ev.attach<&Recorder::on>(&a);
    ev.attach<&Recorder::on>(&b);
    ev.attach<&Recorder::on>(&a);  // twice: called twice
    ev.raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"A1", "B1", "A1"}));
    out.clear();
    // The earlier of the two goes: B now comes before A in the next raise.
    ev.detach<&Recorder::on>(&a);  // removes one of the two
    ev.detach<&Recorder::on>(&c);  // not attached: nothing
    ev.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"B2", "A2"}));
    out.clear();
    // A handler that detaches a later one during a raise: the snapshot still calls it once.
    ev.clear();
    ev.attach<&Recorder::detachVictim>(&c);
    ev.attach<&Recorder::on>(&b);
    ev.raise(3);
    ev.raise(4);
    EXPECT_EQ(out, (std::vector<std::string>{"C3", "B3", "C4"}));
}

TEST(EventTest, NestedRaiseSeesWholeListAgain) {
    std::vector<std::string> out;
    Event<int> ev;
    Recorder r{&out, "R", &ev}, s{&out, "S"};
    ev.attach<&Recorder::reraise>(&r);
    ev.attach<&Recorder::on>(&s);
    ev.raise(2);
    // R runs first and raises again before S has had its turn. S therefore first hears 0 from the
    // innermost raise, then 1 and 2 as the calls unwind.
    EXPECT_EQ(out, (std::vector<std::string>{"R2", "R1", "R0", "S0", "S1", "S2"}));
}

TEST(EventTest, ConnectionDetachesItsOnePairWhenItGoes) {
    std::vector<std::string> out;
    Event<int> ev;
    Recorder a{&out, "A"}, b{&out, "B"};
    ev.attach<&Recorder::on>(&a);
    {
        Connection kept = ev.connect<&Recorder::on>(&a);  // a's second pair
        Connection other = ev.connect<&Recorder::on>(&b);
        Connection moved = std::move(other);  // the pair moves with it, still attached once
        // The moved-from connection is empty, so its destructor has no pair to detach.
        EXPECT_FALSE(other.connected());
        ev.raise(1);
        EXPECT_EQ(out, (std::vector<std::string>{"A1", "A1", "B1"}));
        moved.reset();
        moved.reset();  // a second reset finds nothing to undo
        // Three pairs less the one for b; the plain attach of a and the connected one remain.
        EXPECT_EQ(ev.size(), 2u);
    }
    // Leaving the scope took a's connected pair only; the plain attach stays.
    out.clear();
    ev.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"A2"}));
}

TEST(RandomTest, RangesAndDeterminism) {
    Random r(42), r2(42);
    std::set<int> seen;
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 20000; ++i) {
        const int k = r.Range(0, 3);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        seen.insert(k);
        const float f = r.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        // The second generator must draw in the same order, int then float. A skipped or swapped
        // draw would put the two sequences out of step.
        EXPECT_EQ(r2.Range(0, 3), k);
        EXPECT_EQ(r2.Range(-1.f, 1.f), f);
    }
    // The upper int bound is excluded, so the values are 0, 1 and 2, while the float range
    // includes both ends.
    EXPECT_EQ(seen.size(), 3u);
    Random edge(7);
    // Hitting an exact end is rare, hence the high limit; the loop stops as soon as both have been
    // seen.
    for (int i = 0; i < 40000000 && !(sawMin && sawMax); ++i) {
        const float v = edge.value();
        sawMin |= v == 0.f;
        sawMax |= v == 1.f;
    }
    EXPECT_TRUE(sawMin && sawMax) << "both float ends must be reachable";
    // An empty int range gives its lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
}

TEST(MathTest, InterpolationHelpers) {
    EXPECT_FLOAT_EQ(Lerp(0.f, 10.f, 0.25f), 2.5f);
    // The factor is held to 0..1, so 2 gives the end value and -1 the start.
    EXPECT_FLOAT_EQ(Lerp(0.f, 10.f, 2.f), 10.f);
    EXPECT_FLOAT_EQ(Lerp(0.f, 10.f, -1.f), 0.f);
    EXPECT_FLOAT_EQ(SmoothStep(0.f, 1.f, 0.5f), 0.5f);
    // 3t² - 2t³ at t = 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(SmoothStep(0.f, 1.f, 0.25f), 3 * 0.0625f - 2 * 0.015625f);
    EXPECT_FLOAT_EQ(SmoothStep(2.f, 4.f, 7.f), 4.f);
    EXPECT_FLOAT_EQ(MoveTowards(0.f, 1.f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(MoveTowards(0.f, 1.f, 3.f), 1.f);
    const Vec3 s = Slerp(Vec3(1, 0, 0), Vec3(0, 0, 2), 0.5f);
    // The lengths 1 and 2 are interpolated along with the direction, giving 1.5 halfway.
    EXPECT_NEAR(glm::length(s), 1.5f, 1e-5);
    EXPECT_NEAR(s.x, s.z, 1e-5);
    const Quat q = LookRotation(Vec3(1, 0, 0));
    const Vec3 f = q * kForward;
    EXPECT_NEAR(f.x, 1.f, 1e-5);
    EXPECT_NEAR((q * kUp).y, 1.f, 1e-5);
    // A zero vector has no direction; the identity comes back where normalising would divide by
    // zero.
    EXPECT_EQ(LookRotation(Vec3(0.f)), kIdentity);
    // Looking along the up axis leaves no sideways axis from a cross product with up, so this case
    // needs its own handling.
    const Vec3 straightUp = LookRotation(Vec3(0, 5, 0)) * kForward;
    EXPECT_NEAR(straightUp.y, 1.f, 1e-5);
}

TEST(LogTest, KeepsLinesInOrderAndFormatsParts) {
    Log log;
    log.write("first");
    log.writeParts("COLOR CHAIN ", 2, " ", 5);
    log.writeParts("flag ", true, " / ", 1.5f);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[1], "COLOR CHAIN 2 5");
    EXPECT_EQ(log.lines()[2], "flag True / 1.5");
    EXPECT_TRUE(log.contains("CHAIN"));
    // Shrinking drops "first", and the next write pushes out the COLOR CHAIN line.
    log.setCapacity(2);
    log.write("fourth");
    EXPECT_EQ(log.lines().front(), "flag True / 1.5");
}

TEST(LogTest, FullRingKeepsTheNewestLinesInOrder) {
    Log log;
    log.setCapacity(3);
    for (int i = 1; i <= 7; ++i) log.writeParts("line number ", i, " of a long run");
    std::vector<std::string> kept(log.lines().begin(), log.lines().end());
    EXPECT_EQ(kept, (std::vector<std::string>{"line number 5 of a long run", "line number 6 of a long run",
                                              "line number 7 of a long run"}));
    EXPECT_EQ(log.count("line number"), 3u);
    EXPECT_FALSE(log.contains("number 4 "));
    // Shrinking a wrapped ring keeps the newest; growing it again keeps writing in order.
    log.setCapacity(2);
    log.setCapacity(4);
    log.write("after");
    kept.assign(log.lines().begin(), log.lines().end());
    EXPECT_EQ(kept, (std::vector<std::string>{"line number 6 of a long run", "line number 7 of a long run", "after"}));
    // The largest unsigned 64-bit value shows that numbers are not narrowed to a signed type on
    // the way.
    log.writeParts("big ", 18446744073709551615ull, " small ", -42);
    EXPECT_EQ(log.lines().back(), "big 18446744073709551615 small -42");
}

}  // namespace
