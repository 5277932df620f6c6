/*
 * Shows the logo once the play event arrives, or holds it back while a cluster is selected.
 * Selection hides a visible badge and deselection restores it, with awayForGrid_ carrying the owed
 * return from one handler to the next. Update moves from the entry clip to idling.
 */
#include "menu/csBadge.h"

#include "menu/csCluster.h"
#include "model/events.h"
#include "platform/scene/Animation.h"

namespace quellix {

void csBadge::OnEnable() {
    whileEnabled(dPlayLogo.connect<&csBadge::PlayLogo>(this));
    whileEnabled(events::dClusterSelected.connect<&csBadge::onClusterSelected>(this));
    whileEnabled(events::dClusterDeselected.connect<&csBadge::onClusterDeselected>(this));
}

void csBadge::PlayLogo() {
    init = true;
    if (csCluster::hasCluster) {
        awayForGrid_ = true;
        return;
    }
    if (geo) geo->setActive(true);
    if (anm) anm->play("in");
}

void csBadge::onClusterSelected(platform::GameObject*) {
    if (!geo || !geo->activeSelf()) return;
    geo->setActive(false);
    awayForGrid_ = true;
}

void csBadge::onClusterDeselected() {
    // A badge that was not visible when the cluster opened owes no return, so it stays hidden
    // here.
    if (!awayForGrid_) return;
    awayForGrid_ = false;
    if (geo) geo->setActive(true);
    if (anm) anm->play("in");
}

void csBadge::Update() {
    if (!init || !anm) return;
    if (!anm->isPlaying("in") && !anm->isPlaying("idle")) anm->play("idle");
}

}  // namespace quellix
