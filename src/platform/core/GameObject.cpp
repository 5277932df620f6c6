/*
 * Keeps the object tree and each object's cached activeInHierarchy_ flag in step, and tells the
 * engine when components wake or sleep. The flag is an object's own switch combined with its
 * parent's cached flag, so setActive and setParent both end in refreshActive, which carries a
 * change down the tree and stops where nothing changes. Children are held as plain pointers, and
 * setParent relinks through linkParent so that the transform's parent follows.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace quellix::platform {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {
    bindAnchor(this);
}

// Members are destroyed after this body, so handles to the object already read as empty while its
// components are being freed.
GameObject::~GameObject() { clearAnchor(); }

void GameObject::setLayerRecursive(int l) {
    layer_ = l;
    for (GameObject* c : children_) c->setLayerRecursive(l);
}

void GameObject::attachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->engine_ = &engine_;
    components_.push_back(std::move(c));
    engine_.registerComponent(raw);
    if (activeInHierarchy_ && !destroyPending_) engine_.activateComponent(raw);
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // Parents wake before children, as a freshly made tree would.
        for (auto& c : components_)
            if (!c->destroyPending_) engine_.activateComponent(c.get());
        for (GameObject* ch : children_) ch->refreshActive(true);
    } else {
        for (GameObject* ch : children_) ch->refreshActive(false);
        for (auto& c : components_) engine_.deactivateComponent(c.get());
    }
}

GameObject* GameObject::find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->name_ == head && !c->destroyPending_) {
            if (slash == std::string::npos) return c;
            // With two children of the same name, a failed search below the first goes on to the
            // next: "a/b" is found even if just the second "a" has a "b".
            if (GameObject* r = c->find(path.substr(slash + 1))) return r;
        }
    }
    return nullptr;
}

GameObject* GameObject::findInDescendants(const std::string& name) const {
    for (GameObject* c : children_) {
        if (c->name_ == name && !c->destroyPending_) return c;
        if (GameObject* r = c->findInDescendants(name)) return r;
    }
    return nullptr;
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const Vec3 wp = transform_.position();
    const Quat wr = transform_.rotation();
    const Vec3 ws = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    linkParent(newParent);
    if (parent_) parent_->children_.push_back(this);
    transform_.touch();
    if (keepWorld) {
        transform_.setPosition(wp);
        transform_.setRotation(wr);
        // Local scale is the world scale over the new parent's, per axis: 2 under a parent of 4
        // gives 0.5. An axis where the parent is 0 takes the world value instead of dividing by
        // zero.
        const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.f);
        transform_.setLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                      ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

}  // namespace quellix::platform
