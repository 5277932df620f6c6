/*
 * Shows what a click on the hovered sphere would do, on a label built once in Awake. onHover
 * records the sphere and the frame; LateUpdate checks that the hover is recent, asks the sphere
 * for the outcome with the gun's current color, and passes it to show or hide. The answer is
 * fetched anew each frame, so a change of gun color appears without a new hover. shown_ mirrors
 * what the label displays and is reset whenever it hides.
 */
#include "level/csShotPreview.h"

#include "input/csClick.h"
#include "model/ColorGlyph.h"
#include "model/GameSettings.h"
#include "model/csGlyphMark.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"
#include "track/csSphere.h"

namespace quellix {

using namespace platform;

namespace {

constexpr float kPanelWidth = 420.f, kPanelHeight = 100.f;

// The negative z puts the child in front of its parent: show turns the label's +z away from the
// camera, so -z is the near side.
GameObject* uiChild(Engine& e, const char* name, GameObject* parent, const Vec2& pos, const Vec2& size) {
    GameObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(Vec3(pos, -0.5f));
    o->addComponent<UIRect>(size);
    return o;
}

const char* chargeName(const std::string& charge) {
    if (charge == "Powerup_Explosion") return "BOMB";
    if (charge == "Powerup_Shock") return "SHOCK";
    if (charge == "Powerup_ColorShock") return "COLOR SHOCK";
    return "CHARGE";
}

// Bomb and shock have icons of their own; the color shock shares the fallback.
const char* chargeIcon(const std::string& charge) {
    if (charge == "Powerup_Explosion") return "bomb";
    if (charge == "Powerup_Shock") return "bolt";
    return "hud/burst";
}

}  // namespace

std::string csShotPreview::describe(const HitOutcome& o) {
    switch (o.kind) {
        case HitOutcome::Kind::Destroy: return "DESTROY " + std::to_string(o.count);
        case HitOutcome::Kind::Mix: return "MIX INTO";
        case HitOutcome::Kind::Insert: return "INSERT +1 MOVE";
        case HitOutcome::Kind::Charge: return chargeName(o.charge);
        case HitOutcome::Kind::Nothing: break;
    }
    return {};
}

void csShotPreview::Awake() {
    Engine& e = engine();
    GameObject* label = e.createObject("ShotPreview_label", &gameObject());
    // Layout is in panel units and scaled to the world here: 2.4 / 100 = 0.024, so the 420 by 100
    // panel becomes 10.08 by 2.4 units.
    label->transform().setLocalScale(labelSize / kPanelHeight);
    label->addComponent<UIPanel>(Vec2(kPanelWidth, kPanelHeight));
    label->addComponent<UIRect>(Vec2(kPanelWidth, kPanelHeight));
    GameObject* text = uiChild(e, "text", label, Vec2(-50.f, 0.f), Vec2(300.f, 80.f));
    text_ = text->addComponent<UIText>("", 36.f, true);
    // The color a mix or an insert makes, as a ball with its marks on it.
    GameObject* ball = uiChild(e, "ball", label, Vec2(160.f, 0.f), Vec2(76.f));
    ball_ = ball->addComponent<UIImage>(Color(1.f, 1.f, 1.f, 1.f), "hud/ball");
    GameObject* mark = uiChild(e, "mark", ball, Vec2(0.f), Vec2(56.f));
    // Replaces the depth uiChild gave it; the mark still lies in front of the ball.
    mark->transform().setLocalPosition(Vec3(0.f, 0.f, -0.25f));
    mark_ = mark->addComponent<UIImage>(Color(1.f, 1.f, 1.f, 1.f));
    // Shares the ball's place, which works because an outcome shows either a color or a charge.
    GameObject* charge = uiChild(e, "charge", label, Vec2(160.f, 0.f), Vec2(76.f));
    charge_ = charge->addComponent<UIImage>(Color(1.f, 0.6f, 0.3f, 1.f), "bomb");
    label_ = label;
    label->setActive(false);
}

void csShotPreview::OnEnable() { whileEnabled(events::dHover.connect<&csShotPreview::onHover>(this)); }

// A hover on something that is not a sphere leaves the last sphere in place; it then lapses by age
// in LateUpdate.
void csShotPreview::onHover(GameObject* hovered) {
    if (!hovered) return;
    if (auto* s = hovered->getComponent<csSphere>()) {
        hovered_ = s;
        hoveredFrame_ = engine().time().frameCount();
    }
}

void csShotPreview::LateUpdate() {
    csSphere* s = hovered_.get();
    // The pointer raises its hover every frame it rests on something (and skips the
    // frames between two shots): a hover of the last few frames still counts, so the
    // label does not flicker while the player fires.
    const bool resting = s && engine().time().frameCount() - hoveredFrame_ <= 10;
    const csClick* gun = click.get();
    if (!GameSettings::current.outcomePreview || !resting || !gun) return hide();
    const HitOutcome o = s->clickOutcome(gun->cShoot);
    if (o.kind == HitOutcome::Kind::Nothing) return hide();
    show(o, *s);
}

void csShotPreview::show(const HitOutcome& o, const csSphere& at) {
    shown_ = o;
    if (!label_) return;
    label_->setActive(true);
    text_->setText(describe(o));
    const bool colored = o.kind == HitOutcome::Kind::Mix || o.kind == HitOutcome::Kind::Insert;
    // The mark is a child of the ball, so hiding the ball hides it too.
    ball_->gameObject().setActive(colored);
    if (colored) {
        ball_->setColor(o.color);
        const std::string mark = GameSettings::current.colorGlyphs ? ColorGlyph::markTexture(o.color) : std::string();
        mark_->gameObject().setActive(!mark.empty());
        if (!mark.empty()) {
            mark_->setTexture(mark);
            mark_->setColor(csGlyphMark::inkFor(o.color));
        }
    }
    charge_->gameObject().setActive(o.kind == HitOutcome::Kind::Charge);
    if (o.kind == HitOutcome::Kind::Charge) charge_->setTexture(chargeIcon(o.charge));

    // Beside the sphere, up and to the right as the player sees it, facing the player.
    Transform& t = label_->transform();
    const Vec3 sphere = at.transform().position();
    if (Camera* cam = engine().renderWorld().mainCamera()) {
        const Transform& ct = cam->transform();
        const Vec3 side = ct.rotation() * Vec3(1.f, 0.f, 0.f), up = ct.rotation() * Vec3(0.f, 1.f, 0.f);
        const float r = at.radius;
        // The label's near edge just past the sphere's side, its foot above the sphere's top.
        const float halfWidth = 0.5f * labelSize * kPanelWidth / kPanelHeight;
        // Offsets run to the label's center. With radius 1 and labelSize 2.4 it sits 0.9 + 1.2 =
        // 2.1 up and 0.6 + 5.04 = 5.64 to the side. Its near lower corner is then 0.6 and 0.9
        // radii from the sphere's center, about 1.08 radii away, so it just clears the outline.
        const Vec3 pos = sphere + up * (r * 0.9f + labelSize * 0.5f) + side * (r * 0.6f + halfWidth);
        t.setPosition(pos);
        const Vec3 away = pos - ct.position();
        // The camera's own up vector keeps the text level on screen when the camera is rolled. A
        // label exactly at the camera has no direction to face and keeps its rotation.
        if (glm::length(away) > 1e-6f) t.setRotation(LookRotation(away, up));
    } else {
        t.setPosition(sphere + Vec3(0.f, at.radius + labelSize, 0.f));
    }
}

void csShotPreview::hide() {
    shown_ = HitOutcome{};
    if (label_ && label_->activeSelf()) label_->setActive(false);
}

bool csShotPreview::visible() const { return label_ && label_->activeSelf(); }

// The text widget keeps its last words while the label is hidden, so visibility has to be checked
// first.
std::string csShotPreview::shownText() const { return visible() && text_ ? text_->text() : std::string(); }

}  // namespace quellix
