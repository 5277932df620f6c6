/*
 * Opens the panel and fills it from the csLevel_ui component of the chosen entry, and closes it
 * through a delayed routine. closing_ holds the id of the pending close, 0 for none, and ties the
 * two handlers together: a new selection cancels the close, which would otherwise hide the panel
 * with the new level on it. LevelInfo_open stays true until the delay has run out.
 */
#include "menu/csLevel_Info.h"

#include "menu/csLevel_ui.h"
#include "model/LevelRules.h"
#include "model/StarRow.h"
#include "model/events.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/UIText.h"

namespace quellix {

void csLevel_Info::OnEnable() {
    whileEnabled(events::dLevelSelected.connect<&csLevel_Info::onLevelSelected>(this));
    whileEnabled(events::dCloseLevelInfo.connect<&csLevel_Info::onCloseInfo>(this));
}

void csLevel_Info::onLevelSelected(GameObject* _level) {
    const csLevel_ui* entry = _level ? _level->getComponent<csLevel_ui>() : nullptr;
    // An object without a csLevel_ui changes nothing; even a close under way goes on.
    if (!entry) return;
    if (closing_) {
        stopRoutine(closing_);
        closing_ = 0;
    }
    if (info) {
        info->setActive(true);
        if (auto* a = info->getComponent<platform::Animation>()) a->play("open_level_info");
    }
    LevelInfo_open = true;
    if (txtLevel) txtLevel->setText("LEVEL: " + std::to_string(entry->Level_No));
    StarRow::show(Stars, entry->Stars_Best);
    const auto show = [](const Handle<GameObject>& card, bool on) {
        if (card) card->setActive(on);
    };
    const LevelType type = LevelRules::typeOf(entry->Level_Type);
    // Cards are switched off as well as on, since those of the previously chosen level may still
    // be showing.
    show(Card_Shoot, type == LevelType::Shooting);
    show(Card_Mine, type == LevelType::Mine);
    show(Card_Portal, entry->_gate != csLevel_ui::Gate::None);
    show(Card_Cage, entry->useCage);
    show(Card_ToggleCage, entry->useTglCage);
    show(Card_Rocket, entry->_rocket != csLevel_ui::Rocket::None);
    show(Card_Jelly, entry->useJelly);
    // The ring cards are independent: a level with both simple and caged rings shows both.
    show(Card_Ring, entry->anyRing(csLevel_ui::Ring::Simple));
    show(Card_RingCage, entry->anyRing(csLevel_ui::Ring::Caged));
}

void csLevel_Info::onCloseInfo() {
    if (!info || !info->activeSelf()) return;
    if (auto* a = info->getComponent<platform::Animation>()) a->play("close_level_info");
    // Keeps one close routine at a time. An older one left running would hide the panel early and
    // clear the id of the newer one.
    if (closing_) stopRoutine(closing_);
    closing_ = startRoutine(crt_close_info());
}

platform::Routine csLevel_Info::crt_close_info() {
    co_await platform::wait(0.5f);
    if (info) info->setActive(false);
    LevelInfo_open = false;
    // Marks the routine as over, so a later selection does not try to stop it.
    closing_ = 0;
}

}  // namespace quellix
