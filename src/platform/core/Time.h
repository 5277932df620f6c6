#pragma once
// Frame and physics time as the game reads it.
//
// deltaTime() is the time of the current frame; while FixedUpdate runs it returns the
// fixed step instead, so code written for either callback reads "the step time" the same
// way. time() advances by the frame time at the start of each frame (before input is
// polled); timeSinceLevelLoad() restarts at 0 on the frame a scene load takes effect.
namespace quellix::platform {

class Time {
public:
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float frameDeltaTime() const { return deltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    double time() const { return time_; }
    float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
    long long frameCount() const { return frameCount_; }
    // The frame's own time and the time since start, also while the engine is suspended
    // (when deltaTime is 0 and time stands still): for what runs in front of the game.
    float realDeltaTime() const { return realDeltaTime_; }
    double realTime() const { return realTime_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Frame-rate cap: the windowed loop waits so that frames are at least 1/cap apart.
    // 0 means uncapped (vsync only).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps < 0 ? 0 : fps; }

    // A frame longer than this is clamped, so a stall does not explode the physics.
    static constexpr float kMaxFrameTime = 0.1f;
    // At most this many fixed steps run in one frame; the rest of the backlog is dropped.
    static constexpr int kMaxStepsPerFrame = 5;

private:
    friend class Engine;
    float deltaTime_ = 1.f / 72.f;
    float fixedDeltaTime_ = 0.02f;
    double time_ = 0.0;
    float realDeltaTime_ = 1.f / 72.f;
    double realTime_ = 0.0;
    double levelLoadTime_ = 0.0;
    double accumulator_ = 0.0;
    long long frameCount_ = 0;
    int targetFrameRate_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace quellix::platform
