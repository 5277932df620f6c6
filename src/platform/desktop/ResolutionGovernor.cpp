#include "platform/desktop/ResolutionGovernor.h"

#include <algorithm>
#include <cmath>

namespace quellix::platform {

namespace {

constexpr double kStall = 0.25;          // seconds: a frame this long tells nothing
constexpr double kOver = 1.15;           // a frame over budget times this was too slow
constexpr double kRoom = 0.6;            // a frame under budget times this had clear room
constexpr double kAtBudget = 1.05;       // within this of budget: kept up (maybe synced)
constexpr double kFailedTry = 6.0;       // a step down this soon after a sync try fails the try
constexpr double kFailedGrow = 6.0;      // a step down this soon after growing with room undoes it
constexpr double kLongestWait = 240.0;

}  // namespace

double ResolutionGovernor::budgetFor(int frameCap, bool synced, int refreshHz) {
    double budget = 1.0 / 60.0;
    if (frameCap > 0) budget = std::max(budget, 1.0 / frameCap);
    if (synced && refreshHz > 0) budget = std::max(budget, 1.0 / refreshHz);
    return budget;
}

float ResolutionGovernor::update(double frameSeconds, double budgetSeconds) {
    if (!(frameSeconds > 0.0) || frameSeconds > kStall || !(budgetSeconds > 0.0) || !std::isfinite(budgetSeconds))
        return scale();
    recent_[next_] = frameSeconds;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    sinceChange_ += frameSeconds;
    if (count_ < kWindow) return scale();  // a full window of frames at this size first

    int slow = 0, roomy = 0, kept = 0;
    double sum = 0.0;
    for (const double f : recent_) {
        slow += f > budgetSeconds * kOver;
        roomy += f < budgetSeconds * kRoom;
        kept += f <= budgetSeconds * kAtBudget;
        sum += f;
    }
    average_ = sum / kWindow;
    const int before = step_;
    if (slow * 3 >= kWindow * 2 && step_ + 1 < kStepCount) {
        if (lastWasTry_ && sinceChange_ < kFailedTry) tryAfter_ = std::min(tryAfter_ * 2.0, kLongestWait);
        // Room that did not last (the load comes and goes): growing again waits twice as
        // long each time, or the picture's sharpness keeps changing.
        if (lastWasGrow_ && sinceChange_ < kFailedGrow) growAfter_ = std::min(growAfter_ * 2.0, kLongestWait);
        ++step_;
        lastWasTry_ = lastWasGrow_ = false;
    } else if (step_ > 0 && roomy == kWindow && sinceChange_ >= growAfter_) {
        --step_;
        lastWasTry_ = false;
        lastWasGrow_ = true;
    } else if (step_ > 0 && kept * 10 >= kWindow * 9 && sinceChange_ >= tryAfter_) {
        --step_;
        lastWasTry_ = true;
        lastWasGrow_ = false;
    }
    if (step_ != before) {
        // The frames seen so far were drawn at the old size.
        count_ = 0;
        sinceChange_ = 0.0;
    }
    return scale();
}

}  // namespace quellix::platform
