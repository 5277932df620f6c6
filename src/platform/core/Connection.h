#pragma once
// One handler attached to an Event, detached when the connection is reset, destroyed or
// assigned over. Event::connect makes one; a component keeps its OnEnable connections
// with Component::whileEnabled, and the engine drops them right after OnDisable, so a
// disabled component can never be left attached.
//
// Detaching removes one equal (target, method) pair, as Event::detach does; a pair the
// handler detached itself already is simply not found. Events are static and outlive
// every connection.
#include <utility>

namespace quellix::platform {

class Connection {
public:
    using Detach = void (*)(void* event, void* target, void* thunk);

    Connection() = default;
    Connection(void* event, void* target, void* thunk, Detach detach)
        : event_(event), target_(target), thunk_(thunk), detach_(detach) {}
    ~Connection() { reset(); }

    Connection(Connection&& o) noexcept { *this = std::move(o); }
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            reset();
            event_ = std::exchange(o.event_, nullptr);
            target_ = o.target_;
            thunk_ = o.thunk_;
            detach_ = o.detach_;
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return event_ != nullptr; }
    void reset() {
        if (event_) detach_(std::exchange(event_, nullptr), target_, thunk_);
    }

private:
    void* event_ = nullptr;
    void* target_ = nullptr;
    void* thunk_ = nullptr;
    Detach detach_ = nullptr;
};

}  // namespace quellix::platform
