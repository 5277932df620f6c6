/*
 * Puts the object on target_a first, then aims it from there at target_b.
 */
#include "effects/csPullwave.h"

namespace quellix {

void csPullwave::LateUpdate() {
    if (!target_a || !target_b) return;
    transform().setPosition(target_a->transform().position());
    transform().lookAt(target_b->transform().position());
}

}  // namespace quellix
