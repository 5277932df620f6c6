/*
 * Turns chain reactions into a loaded charge and its display. A reaction pops up a counter and, at
 * lengths 3 to 5, stores the charge name in POWERUP, lights the matching indicator and launches a
 * glow. The used event clears the name and brings back the color indicator, which is hidden while
 * a charge is shown.
 */
#include "level/csPowerup_manager.h"

#include <algorithm>

#include "effects/csPointUI.h"
#include "level/csPowerOn.h"
#include "model/events.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/UIText.h"

namespace quellix {

namespace {

void show(const Handle<GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

}  // namespace

void csPowerup_manager::OnEnable() {
    whileEnabled(events::dCainReaction.connect<&csPowerup_manager::onCainReaction>(this));
    whileEnabled(events::dPoweup_Used.connect<&csPowerup_manager::onPoweup_Used>(this));
}

void csPowerup_manager::Start() {
    // Brings the display in line with a charge named before Start; an empty or other name leaves
    // the indicators as they are.
    if (POWERUP == "Powerup_Shock") showIndicator(Shock);
    else if (POWERUP == "Powerup_Explosion") showIndicator(Bomb);
    else if (POWERUP == "Powerup_ColorShock") showIndicator(ColorShock);
}

void csPowerup_manager::onCainReaction(int cain_hit, platform::Vec3 Position) {
    engine().log().writeParts("HIT ", cain_hit);
    showChainCounter(cain_hit, Position);
    switch (cain_hit) {
        case 3: loadCharge("Powerup_Shock", Shock); break;
        case 4: loadCharge("Powerup_Explosion", Bomb); break;
        case 5: loadCharge("Powerup_ColorShock", ColorShock); break;
        // Other lengths still show the counter but leave a loaded charge in place.
        default: break;
    }
}

void csPowerup_manager::onPoweup_Used(platform::Vec3) {
    show(ColorIndicator, true);
    show(Shock, false);
    show(Bomb, false);
    show(ColorShock, false);
    POWERUP.clear();
}

void csPowerup_manager::showChainCounter(int cain_hit, const platform::Vec3& at) {
    GameObject* counter = engine().instantiate("UI/ChainUI", at, platform::kIdentity);
    if (!counter) return;
    const std::string text = std::to_string(cain_hit);
    // The pop-up shows its text when it starts; the label is set now as well so the
    // count reads right in the frame the reaction happened.
    if (auto* pop = counter->getComponent<csPointUI>()) pop->ui_text = text;
    if (auto* label = counter->getComponentInChildren<platform::UIText>()) label->setText(text);
    // Half the count, held between 1 and 3, sets the pitch: a reaction of 3 plays at 1.5, and 6 or
    // more plays at 3.
    if (auto* sound = counter->getComponentInChildren<platform::AudioSource>()) {
        // The pop climbs with the reaction, so a long chain is heard as well as seen.
        sound->pitch = std::clamp(static_cast<float>(cain_hit) * 0.5f, 1.f, 3.f);
        sound->play();
    }
}

void csPowerup_manager::loadCharge(const char* charge, const Handle<GameObject>& indicator) {
    POWERUP = charge;
    showIndicator(indicator);

    // Without a ship the glow starts at a fixed point; without a color indicator its start is also
    // its target, so it stays put.
    const platform::Vec3 from = Ship ? Ship->transform().position() + Ship->transform().forward() * 5.f
                                     : platform::Vec3(0.f, 0.f, 5.f);
    GameObject* anim = engine().instantiate("UI/Power_ON", from, platform::kIdentity);
    if (!anim) return;
    if (auto* on = anim->getComponent<csPowerOn>())
        on->target = ColorIndicator ? ColorIndicator->transform().position() : from;
}

void csPowerup_manager::showIndicator(const Handle<GameObject>& indicator) {
    // Setting all three by comparison also puts out the indicator left by an earlier charge.
    show(Shock, indicator == Shock);
    show(Bomb, indicator == Bomb);
    show(ColorShock, indicator == ColorShock);
    show(ColorIndicator, false);
}

}  // namespace quellix
