#include "controls/csButton.h"

#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/scene/UIImage.h"

namespace quellix {

void csButton::OnEnable() {
    whileEnabled(events::dHover.connect<&csButton::onHover>(this));
    whileEnabled(events::dClick.connect<&csButton::onClick>(this));
}

void csButton::onHover(platform::GameObject* _hovered) {
    if (_hovered != &gameObject()) {
        // Pointing anywhere else ends the approach, so coming back is heard again.
        hoverAudio = false;
        return;
    }
    _alpha = 0.05f;
    _target_alpha = 1.f;
    if (!hoverAudio) {
        engine().instantiate("audio_btn_Hover");
        hoverAudio = true;
    }
    showHighlight();
}

void csButton::onClick(platform::GameObject* _clicked, platform::Color, const std::string&) {
    if (_clicked != &gameObject()) return;
    engine().instantiate("audio_btn_Click");
    // A second click during a pulse grows again from the size it has reached.
    click_state = 1;
}

void csButton::Update() {
    const float dt = engine().time().deltaTime();
    fadeHighlight(dt);
    if (useClick) pulse(dt);
}

void csButton::fadeHighlight(float dt) {
    if (highlightShown()) {
        _alpha = platform::Lerp(HowerImg->color().a, _target_alpha, dt * 3.f);
        if (_alpha <= 0.01f) HowerImg->setEnabled(false);
    }
    _target_alpha = 0.f;
    if (highlightShown()) HowerImg->setColor(platform::Color(1.f, 1.f, 1.f, _alpha));
}

bool csButton::highlightShown() const { return HowerImg && HowerImg->isActiveAndEnabled(); }

void csButton::showHighlight() {
    if (!HowerImg) return;
    // Content may keep the highlight hidden by its object rather than by the image.
    if (!HowerImg->gameObject().activeSelf()) HowerImg->gameObject().setActive(true);
    HowerImg->setEnabled(true);
}

void csButton::pulse(float dt) {
    if (click_state == 1) {
        _scale = platform::Lerp(_scale, 1.25f, dt * 9.f);
        if (_scale > 1.2f) click_state = 2;
    }
    if (click_state == 2) {
        _scale = platform::Lerp(_scale, 0.9f, dt * 9.f);
        if (_scale <= 1.f) click_state = 0;
    }
    if (click_state == 1 || click_state == 2) transform().setLocalScale(_scale);
}

}  // namespace quellix
