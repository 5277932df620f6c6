/*
 * Keeps a trigger box matched to a UI rectangle. Size and pivot changes both end in syncCollider,
 * which does nothing until setHittable has switched the rect on.
 */
#include "platform/scene/UIRect.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace quellix::platform {

void UIRect::Awake() { gameObject().setLayer(kUILayer); }

void UIRect::setSize(const Vec2& s) {
    size_ = Vec2(std::max(s.x, 0.f), std::max(s.y, 0.f));
    syncCollider();
}

void UIRect::setPivot(const Vec2& p) {
    pivot_ = p;
    syncCollider();
}

void UIRect::setHittable(bool on, float depth) {
    hittable_ = on;
    depth_ = depth > 0.f ? depth : 2.f;
    if (on) {
        gameObject().setLayer(kUILayer);
        if (!collider_) {
            BoxCollider* box = gameObject().getComponent<BoxCollider>();
            if (!box) box = gameObject().addComponent<BoxCollider>();
            collider_ = box;
            collider_->setTrigger(true);
        }
        // Changes made while not hittable were skipped, so the box is brought up to date before it
        // is enabled again.
        syncCollider();
        collider_->setEnabled(true);
    } else if (collider_) {
        collider_->setEnabled(false);
    }
}

void UIRect::syncCollider() {
    if (!hittable_ || !collider_) return;
    // The box follows the pivot: size 200x20 with pivot (0, 0.5) spans (0,-10) to (200,10), centre
    // (100,0).
    const Vec2 centre = (min() + max()) * 0.5f;
    // A zero-width bar still needs a valid box; keep a sliver.
    collider_->setSize(Vec3(std::max(size_.x, 1e-3f), std::max(size_.y, 1e-3f), depth_));
    collider_->setCenter(Vec3(centre, 0.f));
}

}  // namespace quellix::platform
