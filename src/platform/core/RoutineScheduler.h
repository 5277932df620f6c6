#pragma once
// Runs the routines of all components. Owned by the Engine; components reach it
// through Component::startRoutine. Entries are pooled, so a steady game allocates
// nothing here.
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace quellix::platform {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Component* owner, Routine routine);
    void stop(RoutineId id);
    void stopOwnedBy(const Component* owner);
    // Resumes every routine that is due; called once per frame.
    void resumeDue();

    void setClock(double time, long long frame) { now_ = time; frame_ = frame; }
    double now() const { return now_; }
    long long frame() const { return frame_; }
    std::size_t running() const;
    bool isRunning(RoutineId id) const;

private:
    struct Entry {
        Component* owner = nullptr;
        Routine routine;
        RoutineState state;
        RoutineId id = 0;
        bool active = false;
        bool inResume = false;
        bool stopRequested = false;
    };
    void finish(Entry& e);
    void resume(Entry& e);
    void noteWake(const Entry& e);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Entry*> free_;
    RoutineId nextId_ = 1;
    double now_ = 0.0;
    long long frame_ = 0;
    // No active routine wakes before both of these (a stopped one may leave them early,
    // which only costs a pass that finds nothing due).
    double earliestTime_ = 0.0;
    long long earliestFrame_ = 0;
};

}  // namespace quellix::platform
