#pragma once
// A static multicast event: an ordered list of (target, method) pairs.
//
// attach appends a pair (a pair may be attached twice and is then called twice);
// detach removes one equal pair (same target, same method), nothing when absent;
// raise calls a snapshot of the list, in attach order, with the same arguments, so
// handlers attached or detached during a raise take effect from the next raise.
// connect attaches like attach and returns a Connection that detaches that pair when it
// goes (see Connection.h): components attach in OnEnable through it.
// Raising an empty event does nothing. Snapshots reuse buffers kept per nesting depth;
// the outermost one grows with the list as handlers are attached, so a raise allocates
// nothing (a nested one once the event has been raised at that depth before).
#include <cstddef>
#include <deque>
#include <vector>

#include "platform/core/Connection.h"

namespace quellix::platform {

template <class... Args>
class Event {
public:
    using Thunk = void (*)(void*, Args...);

    template <auto Method, class T>
    void attach(T* target) {
        list_.push_back(Entry{static_cast<void*>(target), &call<Method, T>});
        // Not while a raise walks that buffer: it then grows at the next raise.
        if (depth_ == 0) {
            if (snapshots_.empty()) snapshots_.emplace_back();
            if (snapshots_.front().capacity() < list_.capacity()) snapshots_.front().reserve(list_.capacity());
        }
    }

    template <auto Method, class T>
    [[nodiscard]] Connection connect(T* target) {
        attach<Method>(target);
        return Connection(this, static_cast<void*>(target), reinterpret_cast<void*>(&call<Method, T>), &detachEntry);
    }

    template <auto Method, class T>
    void detach(T* target) {
        remove(Entry{static_cast<void*>(target), &call<Method, T>});
    }

    template <auto Method, class T>
    bool contains(T* target) const {
        const Entry e{static_cast<void*>(target), &call<Method, T>};
        for (const auto& x : list_)
            if (x == e) return true;
        return false;
    }

    // Removes every handler; used by the few owners that keep exactly one handler.
    void clear() { list_.clear(); }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }

    void raise(Args... args) {
        if (list_.empty()) return;
        if (depth_ == snapshots_.size()) snapshots_.emplace_back();
        std::vector<Entry>& snap = snapshots_[depth_];
        // Grown in the list's own steps: copying into exactly the new size would allocate
        // again each time a handler joins beyond the most seen so far.
        if (snap.capacity() < list_.capacity()) snap.reserve(list_.capacity());
        snap.assign(list_.begin(), list_.end());
        ++depth_;
        for (const Entry& e : snap) e.fn(e.target, args...);
        --depth_;
    }

private:
    struct Entry {
        void* target;
        Thunk fn;
        friend bool operator==(const Entry& a, const Entry& b) { return a.target == b.target && a.fn == b.fn; }
    };

    template <auto Method, class T>
    static void call(void* target, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }

    void remove(const Entry& e) {
        for (auto it = list_.begin(); it != list_.end(); ++it) {
            if (*it == e) {
                list_.erase(it);
                return;
            }
        }
    }
    static void detachEntry(void* event, void* target, void* thunk) {
        static_cast<Event*>(event)->remove(Entry{target, reinterpret_cast<Thunk>(thunk)});
    }

    std::vector<Entry> list_;
    std::deque<std::vector<Entry>> snapshots_;  // deque: outer snapshots stay put while nested raises add depth
    std::size_t depth_ = 0;
};

}  // namespace quellix::platform
