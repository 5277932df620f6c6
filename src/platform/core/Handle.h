#pragma once
// Handles to objects and components that read as empty once their target is destroyed.
//
// Every GameObject and Component owns an Anchor; a Handle shares it. Destruction (at the
// end of the frame) clears the anchor, so "if (target)" is a plain test and never a
// dangling pointer. Copying a handle costs a reference count, never an allocation.
#include <memory>
#include <type_traits>

#include "platform/core/Assert.h"

namespace quellix::platform {

class GameObject;
class Component;

struct Anchor {
    void* target = nullptr;
};

class Anchored {
public:
    Anchored() : anchor_(std::make_shared<Anchor>()) {}
    Anchored(const Anchored&) = delete;
    Anchored& operator=(const Anchored&) = delete;
    virtual ~Anchored() { anchor_->target = nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

protected:
    void bindAnchor(void* self) { anchor_->target = self; }
    void clearAnchor() { anchor_->target = nullptr; }

private:
    std::shared_ptr<Anchor> anchor_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* t) {
        if (t) anchor_ = t->anchor();
    }

    T* get() const {
        if (!anchor_ || !anchor_->target) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(anchor_->target));
        } else {
            return static_cast<T*>(anchor_->target);
        }
    }
    // Reaching through an empty handle is a programmer mistake: test it first.
    T* operator->() const {
        T* p = get();
        QX_ASSERT(p != nullptr, "an empty handle was dereferenced");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() { anchor_.reset(); }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<Anchor> anchor_;
};

}  // namespace quellix::platform
