#pragma once
// Chooses the size the window's scene is drawn at from the frame times it is shown: a
// step smaller while frames keep running over their budget, a step larger again when
// they have room. A display's sync hides the room (every frame takes the budget), so
// after a while at a smaller size it tries the larger one again, and waits twice as long
// before the next try each time the try fails. Growing because frames had room backs off
// the same way when the room does not last, so a load that comes and goes settles on a
// size instead of switching back and forth.
//
//   ResolutionGovernor governor;
//   float scale = governor.update(lastFrameSeconds, 1.0 / 60.0);  // once a frame
//
// Decisions look at the last 30 frames together, so a lone slow frame (a level being
// built, a texture painted) moves nothing; frames longer than a quarter second are
// stalls (loading, a window being dragged) and are left out altogether.
namespace quellix::platform {

class ResolutionGovernor {
public:
    // The scales, largest first: each step has about seven tenths of the pixels of the
    // last. Below the smallest, edges turn to visible steps: it is the floor.
    static constexpr float kSteps[] = {1.f, 0.85f, 0.71f, 0.6f};
    static constexpr int kStepCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);

    // The frame time to keep: sixty frames a second, or fewer when the game caps them lower
    // (frameCap, 0 = none) or the display the swap is synced to shows fewer (refreshHz,
    // 0 = unknown): a 50 Hz display's every frame takes 20 ms however fast it is drawn.
    static double budgetFor(int frameCap, bool synced, int refreshHz);

    // Takes one frame's wall time and the frame time to keep; returns the scale to draw
    // the next frame at.
    float update(double frameSeconds, double budgetSeconds);
    float scale() const { return kSteps[step_]; }
    int step() const { return step_; }
    // Mean time of the frames the last decision looked at (0 before there are enough).
    double averageSeconds() const { return average_; }

    static constexpr int kWindow = 30;

private:
    double recent_[kWindow] = {};
    int count_ = 0, next_ = 0;  // frames in the window since the last change; ring position
    double average_ = 0.0;
    int step_ = 0;
    double sinceChange_ = 0.0;
    double tryAfter_ = 4.0;     // seconds at a size before trying the next larger one
    bool lastWasTry_ = false;   // the last change was such a try
    double growAfter_ = 1.0;    // seconds at a size before growing where there is room
    bool lastWasGrow_ = false;  // the last change grew because there was room
};

}  // namespace quellix::platform
