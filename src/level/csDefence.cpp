/*
 * The aim is worked out anew each frame, so look_target may move, be set or be cleared at any
 * time; the level start arrives through LevelShared::dStartLevel.
 */
#include "level/csDefence.h"

#include "model/LevelShared.h"

namespace quellix {

void csDefence::OnEnable() { whileEnabled(LevelShared::dStartLevel.connect<&csDefence::onStartLevel>(this)); }

void csDefence::Update() {
    if (!defance_origin) return;
    const platform::Vec3 at = look_target ? look_target->transform().position() : kDefaultLook;
    defance_origin->transform().lookAt(at);
}

void csDefence::onStartLevel() {
    if (PortalEffect) PortalEffect->setActive(true);
}

}  // namespace quellix
