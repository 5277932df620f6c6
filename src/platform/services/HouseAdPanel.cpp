#include "platform/services/HouseAdPanel.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadsetDisplay.h"
#include "platform/core/Services.h"
#include "platform/core/Transform.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

namespace quellix::platform {

namespace {

const Color kText{0.94f, 0.97f, 1.f, 1.f};
const Color kDim{0.62f, 0.72f, 0.88f, 1.f};

GameObject* child(Engine& e, GameObject* parent, const char* name, const Vec2& pos, const Vec2& size, float depth) {
    GameObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(Vec3(pos, depth));
    o->addComponent<UIRect>(size);
    return o;
}

UIText* label(Engine& e, GameObject* parent, const char* name, const Vec2& pos, const Vec2& size, float font,
              bool bold, const Color& c) {
    GameObject* o = child(e, parent, name, pos, size, -1.f);
    auto* t = o->addComponent<UIText>("", font, bold);
    t->setColor(c);
    return t;
}

}  // namespace

void HouseAdPanel::Awake() {
    runWhileSuspended();
    build();
}

void HouseAdPanel::build() {
    Engine& e = engine();
    GameObject* sheet = e.createObject("HouseAdSheet", &gameObject());
    sheet_ = sheet;
    auto* glass = sheet->addComponent<UIPanel>(Vec2(kWidth, kHeight));
    glass->setColor(Color::FromBytes(0x06, 0x09, 0x1a, 255));
    glass->edgeWidth = 6.f;
    sheet->addComponent<UIRect>(Vec2(kWidth, kHeight));

    GameObject* art = child(e, sheet, "art", Vec2(-330.f, 20.f), Vec2(860.f, 700.f), -0.5f);
    art_ = art->addComponent<UIImage>(Color(1.f, 1.f, 1.f, 1.f));
    art_->cornerRadius = 18.f;

    badge_ = label(e, sheet, "badge", Vec2(430.f, 330.f), Vec2(620.f, 60.f), 34.f, true, kDim);
    title_ = label(e, sheet, "title", Vec2(430.f, 200.f), Vec2(640.f, 190.f), 76.f, true, kText);
    title_->wrap = true;
    line_ = label(e, sheet, "line", Vec2(430.f, -5.f), Vec2(620.f, 200.f), 40.f, false, kText);
    line_->wrap = true;
    countdown_ = label(e, sheet, "countdown", Vec2(430.f, -150.f), Vec2(620.f, 70.f), 44.f, true, kDim);

    GameObject* track = child(e, sheet, "bar_track", Vec2(0.f, -400.f), Vec2(1500.f, 14.f), -0.5f);
    track->addComponent<UIImage>(Color(1.f, 1.f, 1.f, 0.12f))->cornerRadius = 7.f;
    GameObject* bar = child(e, sheet, "bar", Vec2(0.f, -400.f), Vec2(1500.f, 14.f), -0.8f);
    bar_ = bar->addComponent<UIImage>(Color(0.35f, 0.85f, 1.f, 1.f));
    bar_->cornerRadius = 7.f;

    GameObject* close = child(e, sheet, "btn_CloseAd", Vec2(430.f, -290.f), Vec2(540.f, 110.f), -1.f);
    closeButton_ = close;
    closePlate_ = close->addComponent<UIImage>(Color(0.2f, 0.3f, 0.4f, 0.9f));
    closePlate_->cornerRadius = 32.f;
    closeLabel_ = label(e, close, "label", Vec2(0.f), Vec2(540.f, 110.f), 38.f, true, kText);
    // Only in a headset, where there is no mouse cursor to suggest the button is there to
    // be pressed: how to leave the ad, shown once it may be left.
    hint_ = label(e, sheet, "hint_CloseAd", Vec2(430.f, -367.f), Vec2(540.f, 44.f), 32.f, false, kDim);
    hint_->setText(kHeadsetHint);
    hint_->gameObject().setActive(false);

    sheet->setActive(false);
}

void HouseAdPanel::open(const HouseAdCreative& ad, const std::string& badge) {
    if (!sheet_) return;
    open_ = true;
    closeRequested_ = false;
    aimStarted_ = false;
    title_->setText(ad.title);
    line_->setText(ad.line);
    badge_->setText(badge);
    art_->setTexture(ad.art);
    art_->raw = !ad.art.empty();
    art_->setColor(ad.art.empty() ? ad.accent : Color(1.f, 1.f, 1.f, 1.f));
    bar_->setColor(ad.accent);
    if (auto* glass = sheet_->getComponent<UIPanel>()) glass->edgeColor = Color(ad.accent.r, ad.accent.g, ad.accent.b, 0.95f);
    sheet_->setActive(true);
    place();
}

void HouseAdPanel::close() {
    open_ = false;
    closable_ = false;
    closeRequested_ = false;
    if (sheet_) sheet_->setActive(false);
}

void HouseAdPanel::setStatus(const std::string& countdown, float remaining, bool closable, const std::string& closeLabel) {
    if (!sheet_) return;
    countdown_->setText(countdown);
    bar_->fillAmount = remaining < 0.f ? 0.f : (remaining > 1.f ? 1.f : remaining);
    closable_ = closable;
    closeLabel_->setText(closeLabel);
    closePlate_->setColor(closable ? Color(0.25f, 0.6f, 0.8f, 0.95f) : Color(0.2f, 0.24f, 0.3f, 0.85f));
    closeLabel_->setColor(closable ? kText : kDim);
}

const std::string& HouseAdPanel::countdownText() const {
    static const std::string none;
    return countdown_ ? countdown_->text() : none;
}

bool HouseAdPanel::takeCloseRequest() {
    const bool r = closeRequested_;
    closeRequested_ = false;
    return r;
}

void HouseAdPanel::requestClose() {
    if (open_ && closable_) closeRequested_ = true;
}

void HouseAdPanel::Update() {
    if (tick) tick(engine().time().realDeltaTime());
    if (!open_) return;
    place();
    const Input& in = engine().input();
    if (in.desktop.backPressed || in.vr.backPressed || clickOnClose() || triggerOnClose()) requestClose();
    if (hint_) {
        const bool show = closable_ && inHeadset();
        if (hint_->gameObject().activeSelf() != show) hint_->gameObject().setActive(show);
    }
}

std::string HouseAdPanel::hintText() const {
    if (!hint_ || !open_ || !hint_->gameObject().activeInHierarchy()) return {};
    return hint_->text();
}

bool HouseAdPanel::inHeadset() const {
    const Services* services = engine().services();
    return services && services->headsetDisplay && services->headsetDisplay->stereo();
}

// In front of the eye, filling most of the view; the panel's own forward is the camera's
// (UI faces an eye that looks along +z).
void HouseAdPanel::place() {
    Camera* cam = engine().renderWorld().mainCamera();
    if (!sheet_ || !cam) return;
    const Transform& eye = cam->transform();
    float scale = 0.f;
    Transform& t = sheet_->transform();
    if (inHeadset()) {
        // In a headset the view is the eyes' own, not the window's: the panel is as wide
        // as kHeadsetDegrees of view, which both eyes see whole, with the scene around it.
        scale = 2.f * kDistance * std::tan(kHeadsetDegrees * 0.5f * 3.14159265f / 180.f) / kWidth;
        if (headsetAim) {
            // A panel fixed to the head moves with every small motion of it, which is
            // uncomfortable to read; it stands in the world where the aim puts it.
            const Vec3 dir = headsetAim(eye.forward(), engine().time().realDeltaTime(), !aimStarted_);
            aimStarted_ = true;
            t.setPositionAndRotation(eye.position() + dir * kDistance, LookRotation(dir, kUp));
            t.setLocalScale(scale);
            return;
        }
    } else {
        const Vec2 vp = engine().input().desktop.viewportSize;
        const float aspect = vp.y > 0.f ? vp.x / vp.y : 16.f / 9.f;
        const float tanHalf = cam->tanHalfFov(aspect);
        const float viewH = 2.f * kDistance * tanHalf;
        const float viewW = viewH * aspect;
        scale = 0.94f * std::min(viewH / kHeight, viewW / kWidth);
    }
    t.setPositionAndRotation(eye.position() + eye.forward() * kDistance, eye.rotation());
    t.setLocalScale(scale);
}

bool HouseAdPanel::clickOnClose() const {
    const Input& in = engine().input();
    if (!in.desktop.present || !in.desktop.buttonPressed[0] || !closeButton_) return false;
    Camera* cam = engine().renderWorld().mainCamera();
    auto* rect = closeButton_->getComponent<UIRect>();
    if (!cam || !rect) return false;
    const Transform& t = closeButton_->transform();
    const Vec3 a = t.position() + t.rotation() * (Vec3(rect->min(), 0.f) * t.lossyScale());
    const Vec3 b = t.position() + t.rotation() * (Vec3(rect->max(), 0.f) * t.lossyScale());
    const Vec3 sa = cam->worldToScreenPoint(a, in.desktop.viewportSize);
    const Vec3 sb = cam->worldToScreenPoint(b, in.desktop.viewportSize);
    const Vec2 m = in.desktop.mousePosition;
    return m.x >= std::min(sa.x, sb.x) && m.x <= std::max(sa.x, sb.x) && m.y >= std::min(sa.y, sb.y) &&
           m.y <= std::max(sa.y, sb.y);
}

// The controller's ray, as the game's pointer casts it: the pose of the hand that pulled
// the trigger, relative to the player's rig (the main camera's parent). The game's own
// pointer waits with the rest of the game beneath the ad, so the panel meets the ray with
// the button's plane itself.
bool HouseAdPanel::triggerOnClose() const {
    const Input& in = engine().input();
    if (!in.vr.triggerPressed || !closeButton_ || !inHeadset()) return false;
    Camera* cam = engine().renderWorld().mainCamera();
    auto* rect = closeButton_->getComponent<UIRect>();
    if (!cam || !rect) return false;
    Vec3 origin = in.vr.localPosition;
    Quat rotation = in.vr.localRotation;
    if (const Transform* rig = cam->transform().parent()) {
        origin = rig->transformPoint(origin);
        rotation = rig->rotation() * rotation;
    }
    const Vec3 dir = rotation * kForward;
    const Transform& t = closeButton_->transform();
    const Vec3 normal = t.forward();
    const float along = glm::dot(dir, normal);
    if (std::fabs(along) < 1e-6f) return false;  // the ray runs along the panel
    const float dist = glm::dot(t.position() - origin, normal) / along;
    if (dist <= 0.f) return false;  // the button is behind the controller
    const Vec3 local = t.inverseTransformPoint(origin + dir * dist);
    const Vec2 lo = rect->min(), hi = rect->max();
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace quellix::platform
