#include "platform/core/Routine.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "platform/core/RoutineScheduler.h"

namespace quellix::platform {

namespace {
// Size-classed free lists for coroutine frames. Everything runs on the main thread.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled

// Set once the pool has handed its frames back at exit: a frame freed later (by an
// object that outlives the pool) goes straight to the heap. A plain flag, so it stays
// readable after every other static is gone.
bool poolClosed = false;

struct FramePool {
    std::vector<void*> lists[kClasses];
    // The pooled frames are released at exit, so that a leak check of the program
    // reports only memory that is really lost.
    ~FramePool() {
        for (auto& list : lists)
            for (void* p : list) ::operator delete(p);
        poolClosed = true;
    }
};

std::vector<void*>& freeList(std::size_t cls) {
    static FramePool pool;
    return pool.lists[cls];
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kClass - 1) / kClass;
    if (cls < kClasses && !poolClosed) {
        auto& fl = freeList(cls);
        if (!fl.empty()) {
            void* p = fl.back();
            fl.pop_back();
            return p;
        }
        return ::operator new(cls * kClass);
    }
    return ::operator new(cls < kClasses ? cls * kClass : size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    const std::size_t cls = (size + kClass - 1) / kClass;
    if (cls < kClasses && !poolClosed) {
        freeList(cls).push_back(p);
        return;
    }
    ::operator delete(p);
}

void Routine::promise_type::unhandled_exception() {
    // Nothing may throw across a frame; a throwing routine is a programming error.
    std::fputs("quellix: a routine threw an exception\n", stderr);
    std::abort();
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineState* s = h.promise().state;
    s->leaf = h;
    s->wakeTime = s->scheduler->now() + seconds;
    s->wakeFrame = s->scheduler->frame() + 1;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineState* s = h.promise().state;
    s->leaf = h;
    s->wakeTime = s->scheduler->now();
    s->wakeFrame = s->scheduler->frame() + 1;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->active) e->routine.reset();
}

RoutineId RoutineScheduler::start(Component* owner, Routine routine) {
    if (!routine.valid()) return 0;
    Entry* e;
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
    }
    e->owner = owner;
    e->routine = std::move(routine);
    e->state = RoutineState{};
    e->state.scheduler = this;
    e->state.leaf = e->routine.handle();
    e->routine.handle().promise().state = &e->state;
    e->id = nextId_++;
    e->active = true;
    e->stopRequested = false;
    const RoutineId id = e->id;
    resume(*e);
    return id;
}

void RoutineScheduler::resume(Entry& e) {
    e.inResume = true;
    e.state.leaf.resume();
    e.inResume = false;
    if (e.state.done || e.stopRequested) finish(e);
    else noteWake(e);
}

void RoutineScheduler::noteWake(const Entry& e) {
    earliestTime_ = std::min(earliestTime_, e.state.wakeTime);
    earliestFrame_ = std::min(earliestFrame_, e.state.wakeFrame);
}

void RoutineScheduler::finish(Entry& e) {
    e.routine.reset();
    e.active = false;
    e.owner = nullptr;
    e.stopRequested = false;
    free_.push_back(&e);
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e->active && e->id == id) {
            if (e->inResume) e->stopRequested = true;
            else finish(*e);
            return;
        }
    }
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    for (auto& e : entries_) {
        if (e->active && e->owner == owner) {
            if (e->inResume) e->stopRequested = true;
            else finish(*e);
        }
    }
}

void RoutineScheduler::resumeDue() {
    // Routines started during this pass land in new or recycled entries; they have
    // already run to their first wait and are not due before the next frame.
    // Most frames wake nobody: most routines wait seconds at a time.
    if (frame_ < earliestFrame_ || now_ + 1e-6 < earliestTime_) return;
    earliestTime_ = std::numeric_limits<double>::infinity();
    earliestFrame_ = std::numeric_limits<long long>::max();
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (!e.active || e.stopRequested) continue;
        if (frame_ < e.state.wakeFrame || now_ + 1e-6 < e.state.wakeTime) {
            noteWake(e);
            continue;
        }
        resume(e);
    }
}

std::size_t RoutineScheduler::running() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e->active ? 1 : 0;
    return n;
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    for (const auto& e : entries_)
        if (e->active && e->id == id) return true;
    return false;
}

}  // namespace quellix::platform
