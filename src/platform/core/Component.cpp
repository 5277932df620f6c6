/*
 * Hands a component's enabling, disabling and routines on to its engine; on an object that is not
 * active, setEnabled only records the flag.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace quellix::platform {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyPending_;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Stored before the engine is called, because activateComponent reads enabled_ to decide
    // whether OnEnable is due.
    enabled_ = on;
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (on) engine_->activateComponent(this);
    else engine_->deactivateComponent(this);
}

RoutineId Component::startRoutine(Routine routine) {
    // An inactive object runs no routines; the body is dropped unrun.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyPending_) return 0;
    return engine_->routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    // 0 is what startRoutine returns for a routine it dropped, so it is ignored here.
    if (id) engine_->routines().stop(id);
}

void Component::stopAllRoutines() { engine_->routines().stopOwnedBy(this); }

}  // namespace quellix::platform
