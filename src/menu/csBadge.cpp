#include "menu/csBadge.h"

#include "platform/scene/Animation.h"

namespace quellix {

void csBadge::OnEnable() { whileEnabled(dPlayLogo.connect<&csBadge::PlayLogo>(this)); }

void csBadge::PlayLogo() {
    if (geo) geo->setActive(true);
    if (anm) anm->play("in");
    init = true;
}

void csBadge::Update() {
    if (!init || !anm) return;
    if (!anm->isPlaying("in") && !anm->isPlaying("idle")) anm->play("idle");
}

}  // namespace quellix
