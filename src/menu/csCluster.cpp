/*
 * Counts the completed levels of one range from the settings store, derives the lock from the
 * menu's total progress, and opens or closes the level entries on click and deselect events. The
 * static hasCluster and selected_cluster are shared by all clusters: the first admits one
 * selection at a time, the second tells which cluster has to answer the deselection. Entries come
 * and go through delayed routines, staggered by child index.
 */
#include "menu/csCluster.h"

#include "menu/csMainMenu_2.h"
#include "model/events.h"
#include "platform/scene/Animation.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIText.h"

namespace quellix {

void csCluster::OnEnable() {
    whileEnabled(events::dClick.connect<&csCluster::onClick>(this));
    whileEnabled(events::dClusterDeselected.connect<&csCluster::onDeselect>(this));
    whileEnabled(events::dPlayLevel.connect<&csCluster::onPlayLevel>(this));
}

void csCluster::Start() {
    // A static outlives the scene's objects, so a selection left from an earlier visit must be
    // cleared here, or onClick would refuse every click.
    hasCluster = false;
    // The entries have built their designs in this same start pass (they were made
    // before the cluster); from now on they are shown only while the cluster is selected.
    if (Levels) Levels->setActive(false);
    ProcessCluster();
}

void csCluster::ProcessCluster() {
    const platform::SettingsStore* store = engine().settings();
    CompletedLevels = 0;
    // Both ends count, so 1 to 25 covers 25 levels. Without a store the count stays 0.
    for (int n = from_Level; n <= to_Level; ++n)
        if (store && store->getInt("lvl_" + std::to_string(n)) == 1) ++CompletedLevels;
    if (Cluster_Info) Cluster_Info->setText(std::to_string(CompletedLevels) + "/25");
    if (cluster_img) cluster_img->setColor(CompletedLevels >= 25 ? kCompleteTint : kOpenTint);
    // Half the first level number with the fraction dropped: from_Level 26 needs 13 completed
    // levels, while from_Level 1 needs 0 and is open from the beginning.
    UnlocksAt = static_cast<int>(static_cast<float>(from_Level) * 0.5f);
    int total = 0;
    if (csMainMenu_2* menu = csMainMenu_2::instance.get()) total = menu->TotalLevelProgress();
    else engine().log().write("csCluster: no menu controller; the cluster counts no completed levels");
    Locked = total < UnlocksAt;
    if (lock_img) lock_img->gameObject().setActive(Locked);
}

void csCluster::setCollider(bool on) {
    if (auto* c = gameObject().getComponent<platform::SphereCollider>()) c->setEnabled(on);
}

void csCluster::onClick(GameObject* _clicked, platform::Color, const std::string&) {
    if (_clicked != &gameObject() || Locked || hasCluster) return;
    hasCluster = true;
    selected_cluster = &gameObject();
    if (anm) anm->play("cluster_click");
    if (Levels) {
        Levels->setActive(true);
        // With the parent on, each entry is hidden again until its own delay ends: entry 0 waits 0
        // s, entry 3 waits 0.3 s.
        for (std::size_t i = 0; i < Levels->childCount(); ++i) {
            GameObject* entry = Levels->child(i);
            entry->setActive(false);
            startRoutine(crt_PopIn(entry, static_cast<float>(i) * 0.1f));
        }
    }
    setCollider(false);
    if (back_obj) back_obj->setActive(true);
    if (grid_plate) grid_plate->setActive(true);
    events::dClusterSelected.raise(&gameObject());
}

void csCluster::onDeselect() {
    // Each enabled cluster receives this event; only the one remembered as selected has anything
    // to undo.
    if (selected_cluster.get() != &gameObject()) return;
    hasCluster = false;
    if (back_obj) back_obj->setActive(false);
    if (grid_plate) grid_plate->setActive(false);
    if (anm) {
        anm->stop();
        anm->play("cluster_apear");
    }
    setCollider(true);
    if (Levels) Levels->setActive(false);
}

void csCluster::onPlayLevel() {
    if (!Levels) return;
    for (std::size_t i = 0; i < Levels->childCount(); ++i)
        startRoutine(crt_PopOut(Levels->child(i), static_cast<float>(i) * 0.1f));
}

platform::Routine csCluster::crt_PopIn(Handle<GameObject> entry, float delay) {
    co_await platform::wait(delay);
    // Tested after the wait, because the entry can go away during the delay.
    if (!entry) co_return;
    entry->setActive(true);
    if (auto* a = entry->getComponent<platform::Animation>()) a->play("level_pop_in");
}

platform::Routine csCluster::crt_PopOut(Handle<GameObject> entry, float delay) {
    co_await platform::wait(delay);
    if (!entry) co_return;
    if (auto* a = entry->getComponent<platform::Animation>()) a->play("level_pop_out");
    // Gives the clip a second before the entry is switched off: entry 2 starts to leave at 0.2 s
    // and is hidden at 1.2 s.
    co_await platform::wait(1.f);
    if (entry) entry->setActive(false);
}

}  // namespace quellix
