/*
 * Builds the settings window closed and wires it to its csSettingsScreen. The screen component
 * sits on the root, while all that is visible hangs under a separate window object, so switching
 * the window off leaves the screen's own object active. The texts that change are created empty,
 * and pointers to them are stored in the screen together with the rows, the notes and the window.
 */
#include "content/SettingsContent.h"

#include <string>

#include "content/UiKit.h"
#include "controls/csSettingsScreen.h"
#include "platform/core/Engine.h"
#include "platform/scene/Animation.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

namespace quellix {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::UIText;
using platform::Vec2;
using platform::Vec3;

namespace {

const Color kCyan(0.35f, 0.85f, 1.f, 1.f);
const Color kText(0.92f, 0.96f, 1.f, 1.f);
const Color kDim(0.7f, 0.78f, 0.9f, 1.f);
const Color kGreen(0.35f, 1.f, 0.55f, 1.f);

// Row i sits at 150 - 92 * i, so the fifth row is at -218. The step leaves 8 units between the 84
// high focus bars of neighbouring rows.
constexpr float kRowTop = 150.f, kRowStep = 92.f;

}  // namespace

GameObject* SettingsContent::build(Engine& e, GameObject* camObj, float distance) {
    GameObject* root = e.createObject("Settings", camObj);
    auto* screen = root->addComponent<csSettingsScreen>();

    GameObject* win = e.createObject("Settings_obj", root);
    // In front of every other window of the scene (the pause screen is 16 ahead).
    win->transform().setLocalPosition(Vec3(0.f, 0.f, distance));
    auto* anim = win->addComponent<platform::Animation>();
    // The opening clip must wait until it is played by its name, "Settings_open".
    anim->playAutomatically = false;
    anim->addClip("Settings_open", UiKit::openClip(0.35f));
    GameObject* panel = UiKit::panel(e, "panel", win, Vec3(0.f), Vec2(1140.f, 820.f), 0.018f);
    panel->getComponent<platform::UIPanel>()->setColor(Color::FromBytes(0x0b, 0x10, 0x26, 245));
    // The window takes the pointer's clicks, so nothing behind it is chosen through it.
    panel->getComponent<platform::UIRect>()->setHittable(true);

    UiKit::text(e, "title", panel, Vec2(0.f, 345.f), "SETTINGS", 64.f, true, kCyan, Vec2(1000.f, 80.f));
    UiKit::button(e, "settings_page_prev", panel, Vec2(-440.f, 262.f), Vec2(110.f, 80.f), "<", kCyan);
    UiKit::button(e, "settings_page_next", panel, Vec2(440.f, 262.f), Vec2(110.f, 80.f), ">", kCyan);
    screen->pageTitle =
        UiKit::text(e, "txtPage", panel, Vec2(0.f, 262.f), "", 44.f, true, kText, Vec2(700.f, 64.f))->getComponent<UIText>();

    for (int i = 0; i < csSettingsScreen::kRows; ++i) {
        const float y = kRowTop - kRowStep * static_cast<float>(i);
        GameObject* row = e.createObject("row_" + std::to_string(i), panel);
        row->transform().setLocalPosition(Vec3(0.f, y, 0.f));
        csSettingsScreen::RowParts parts;
        parts.row = row;
        GameObject* focus = UiKit::image(e, "focus", row, Vec2(0.f), Vec2(1080.f, 84.f), Color(0.35f, 0.85f, 1.f, 0.14f));
        focus->getComponent<platform::UIImage>()->cornerRadius = 24.f;
        focus->setActive(false);
        parts.focus = focus;
        GameObject* label = UiKit::text(e, "label", row, Vec2(-250.f, 0.f), "", 38.f, false, kText, Vec2(520.f, 60.f));
        label->getComponent<UIText>()->alignment = platform::TextAnchor::MiddleLeft;
        parts.label = label->getComponent<UIText>();
        // The row's index is part of the button's name, which tells the arrows of one row from
        // those of another. Across the row the label spans -510 to 10, this arrow 88 to 172, the
        // value 185 to 415 and the other arrow 428 to 512, all inside the 1080 wide focus bar.
        UiKit::button(e, "settings_dec_" + std::to_string(i), row, Vec2(130.f, 0.f), Vec2(84.f, 70.f), "<", kCyan);
        parts.value = UiKit::text(e, "value", row, Vec2(300.f, 0.f), "", 38.f, true, kText, Vec2(230.f, 60.f))
                          ->getComponent<UIText>();
        UiKit::button(e, "settings_inc_" + std::to_string(i), row, Vec2(470.f, 0.f), Vec2(84.f, 70.f), ">", kCyan);
        // Pushed in loop order, so rows[i] matches "row_i" and the arrows that end in i.
        screen->rows.push_back(parts);
    }
    GameObject* notes = UiKit::text(e, "txtNotes", panel, Vec2(0.f, csSettingsScreen::kNotesY), "", 30.f, false, kDim,
                                    Vec2(1060.f, csSettingsScreen::kNotesHeight));
    notes->getComponent<UIText>()->wrap = true;
    screen->notes = notes->getComponent<UIText>();
    UiKit::button(e, "btn_SettingsBack", panel, Vec2(0.f, -350.f), Vec2(360.f, 90.f), "Back", kGreen);

    screen->window = win;
    win->setActive(false);
    return root;
}

}  // namespace quellix
