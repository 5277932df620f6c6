#pragma once
// The rectangle a UI object occupies, in panel units, around its pivot (0,0 = lower left
// corner at the object's position, 0.5,0.5 = centred). Progress bars are a rect whose
// width changes: with the pivot on the left edge, setSize shrinks it towards the left.
// Data only: no frame callbacks.
#include "platform/physics/Collider.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace quellix::platform {


class UIRect final : public Component {
public:
    UIRect() { disableCallbacks(); }
    explicit UIRect(const Vec2& size, const Vec2& pivot = Vec2(0.5f)) : size_(size), pivot_(pivot) { disableCallbacks(); }

    const Vec2& size() const { return size_; }
    void setSize(const Vec2& s);
    void setWidth(float w) { setSize(Vec2(w, size_.y)); }
    void setHeight(float h) { setSize(Vec2(size_.x, h)); }
    const Vec2& pivot() const { return pivot_; }
    void setPivot(const Vec2& p);

    // Lower-left and upper-right corners in the object's local space.
    Vec2 min() const { return -pivot_ * size_; }
    Vec2 max() const { return (Vec2(1.f) - pivot_) * size_; }

    // Makes the rect hittable by the pointer's ray: puts the object on the UI layer and
    // gives it a trigger BoxCollider covering the rect (depth panel units thick), kept
    // the rect's size from then on. false removes the collider's effect (disables it).
    void setHittable(bool on, float depth = 2.f);
    bool hittable() const { return hittable_; }

protected:
    void Awake() override;

private:
    void syncCollider();

    Vec2 size_{100.f, 100.f};
    Vec2 pivot_{0.5f, 0.5f};
    bool hittable_ = false;
    float depth_ = 2.f;
    Handle<BoxCollider> collider_;
};

}  // namespace quellix::platform
