#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine crt_Blink() { show(); co_await wait(0.5f); hide(); }
//   startRoutine(crt_Blink());
//
// Timing: startRoutine runs the body at once, up to its first co_await. A routine never
// resumes in the frame it suspended in. `co_await wait(s)` resumes in the routine pass
// (after Update, before LateUpdate) of the first later frame whose time is at least s
// seconds past the suspension; wait(0) and next_frame() resume in the next frame.
// `co_await otherRoutine()` runs the other routine inside this one and continues when
// it ends. A routine ends at co_return or when it runs off its end, when it is stopped,
// and when its owning component is destroyed or its object deactivated; its frame (with
// every local) is destroyed then. Frames come from a pool, so starting a routine in a
// warmed-up game does not touch the heap.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quellix::platform {

using RoutineId = std::uint64_t;
class RoutineScheduler;

// Shared by all frames of one running routine (the top one and those it awaits).
struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    std::coroutine_handle<> leaf;  // the innermost suspended frame, resumed next
    double wakeTime = 0.0;
    long long wakeFrame = 0;
    bool done = false;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.parent) return p.parent;
                if (p.state) p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle handle() const { return h_; }
    void reset() {
        if (h_) { h_.destroy(); h_ = {}; }
    }

    // Awaiting a routine runs it nested in the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        h_.promise().state = awaiting.promise().state;
        h_.promise().parent = awaiting;
        return h_;
    }
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Suspends for a number of seconds of game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
// Suspends until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }
inline NextFrame next_frame() { return NextFrame{}; }

}  // namespace quellix::platform
