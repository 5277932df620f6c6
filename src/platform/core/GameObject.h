#pragma once
// A scene object: name, tag, layer, active flag, a transform, a parent with children,
// and components. Objects are owned by the Engine's scene and made through it
// (Engine::createObject, Engine::instantiate); destroy requests take effect at the end
// of the frame, children first.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace quellix::platform {

class Engine;

class GameObject : public Anchored {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }
    // Sets the layer of this object and every descendant.
    void setLayerRecursive(int l);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable of enabled components of every
    // object that becomes active in the hierarchy; deactivating runs OnDisable and ends
    // their routines. Takes effect at once.
    void setActive(bool on);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Direct child by name, or a descendant when the name is a path "a/b/c".
    GameObject* find(const std::string& path) const;
    GameObject* findInDescendants(const std::string& name) const;
    // Re-parents; with keepWorld the world pose is kept, otherwise the local one.
    void setParent(GameObject* newParent, bool keepWorld = true);

    bool destroyPending() const { return destroyPending_; }
    bool survivesLoad() const { return survivesLoad_; }
    std::uint64_t serial() const { return serial_; }

    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attachComponent(std::move(c));
        return raw;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = cast<T>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (GameObject* ch : children_)
            if (T* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = cast<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
        for (GameObject* ch : children_) ch->getComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    // The exact type is the common case and costs one comparison; a base class asked for
    // (Collider, UIGraphic) takes the full cast.
    template <class T>
    static T* cast(Component* c) {
        // Equal names are the same type; unequal ones may still be (or derive from) it,
        // which the full cast decides.
        if (typeid(*c).name() == typeid(T).name()) return static_cast<T*>(c);
        // A final type has no subclasses: comparing the types settles it without the cast.
        if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }
    void attachComponent(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    void linkParent(GameObject* p) {
        parent_ = p;
        transform_.parent_ = p ? &p->transform_ : nullptr;
    }

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t serial_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool survivesLoad_ = false;
    bool dead_ = false;
};

}  // namespace quellix::platform
