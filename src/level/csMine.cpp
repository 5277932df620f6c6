/*
 * Watches the chain on its own object and, when it is empty, starts one delayed removal; the flag
 * keeps later frames from starting another.
 */
#include "level/csMine.h"

#include "platform/core/Engine.h"
#include "track/curve_path.h"

namespace quellix {

void csMine::Awake() { path = gameObject().getComponent<curve_path>(); }

void csMine::Update() {
    const curve_path* p = path.get();
    if (removing_ || !p || !p->Sphere_List.empty()) return;
    removing_ = true;
    startRoutine(crt_Remove());
}

platform::Routine csMine::crt_Remove() {
    co_await platform::wait(2.5f);
    engine().destroy(&gameObject());
}

}  // namespace quellix
