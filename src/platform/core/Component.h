#pragma once
// Base of everything attached to a GameObject.
//
// Lifecycle, relative to the frame (see Engine.h for the frame order):
//   Awake      once, when the component is added to an object that is active in the
//              hierarchy, or later when its object first becomes active.
//   OnEnable   right after Awake, and again whenever the component becomes enabled while
//              its object is active (setEnabled(true), or the object being activated).
//   Start      once, before the component's first FixedUpdate or Update: in the frame's
//              start pass, or at the beginning of the physics or update pass that would
//              otherwise be its first. A component made during a pass joins the next pass.
//   FixedUpdate, Update, LateUpdate   per physics step / per frame while active and enabled.
//   OnDisable  whenever it stops being enabled or its object is deactivated or destroyed.
//   OnDestroy  last, in the end-of-frame pass that removes it, after OnDisable.
//
// Routines started here end when the component is destroyed or its object is
// deactivated; stopRoutine / stopAllRoutines end them earlier.
#include <cstdint>
#include <string>

#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Connection.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace quellix::platform {

class Engine;
class GameObject;
class Transform;
class Collider;

class Component : public Anchored {
public:
    Component() { bindAnchor(static_cast<Component*>(this)); }
    ~Component() override = default;

    // Valid once the component is on an object (GameObject::addComponent); before that
    // it has neither, and reaching for them is a programmer mistake.
    GameObject& gameObject() const {
        QX_ASSERT(gameObject_ != nullptr, "a component was used before it was added to an object");
        return *gameObject_;
    }
    Transform& transform() const;
    Engine& engine() const {
        QX_ASSERT(engine_ != nullptr, "a component was used before it was added to an object");
        return *engine_;
    }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine: it runs at once until its first wait, then resumes in the
    // routine pass of later frames (after Update, before LateUpdate).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

protected:
    // Keeps an event connection made in OnEnable until this component is disabled: the
    // engine drops it right after OnDisable, so OnDisable needs no matching detach.
    //   void OnEnable() override { whileEnabled(LevelShared::dStartLevel.connect<&csX::StartLevel>(this)); }
    void whileEnabled(Connection c) { enabledConnections_.push_back(std::move(c)); }

    // Platform components that only hold data for a backend (renderers, colliders,
    // audio sources) switch this off so the frame passes skip them.
    void disableCallbacks() { callbacks_ = false; }
    // Keeps Update and LateUpdate running while the engine is suspended (Engine.h):
    // for what is shown in front of a suspended game.
    void runWhileSuspended() { whileSuspended_ = true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame passes. The defaults note that they are not overridden, and the engine
    // then leaves the component out of that pass (an override must not call them).
    virtual void FixedUpdate() { unusedPasses_ |= kFixedPass; }
    virtual void Update() { unusedPasses_ |= kUpdatePass; }
    virtual void LateUpdate() { unusedPasses_ |= kLatePass; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics contacts, delivered after each physics step (see Physics.h).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Physics;

    GameObject* gameObject_ = nullptr;
    Engine* engine_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable yet
    bool destroyPending_ = false;
    bool callbacks_ = true;
    bool whileSuspended_ = false;
    static constexpr std::uint8_t kFixedPass = 1, kUpdatePass = 2, kLatePass = 4;
    std::uint8_t unusedPasses_ = 0;
    std::vector<Connection> enabledConnections_;
};

}  // namespace quellix::platform
