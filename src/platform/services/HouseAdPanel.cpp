#include "platform/services/HouseAdPanel.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadsetDisplay.h"
#include "platform/core/Services.h"
#include "platform/core/Transform.h"
#include "platform/scene/Camera.h"
#include "platform/scene/LineRenderer.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

namespace quellix::platform {

namespace {

const Color kText{0.94f, 0.97f, 1.f, 1.f};
const Color kDim{0.62f, 0.72f, 0.88f, 1.f};
// The close button's plate: waiting, ready to close, and lit under the headset's ray.
const Color kPlateWaiting{0.2f, 0.24f, 0.3f, 0.85f};
const Color kPlateReady{0.25f, 0.6f, 0.8f, 0.95f};
const Color kPlateLit{0.34f, 0.72f, 0.92f, 1.f};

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

    // The close button's highlight in a headset: a bright rim just outside its plate,
    // drawn before it, lit while the controller's ray rests on the button (the plate
    // brightens with it).
    GameObject* hover = child(e, sheet, "hover_CloseAd", Vec2(430.f, -290.f), Vec2(568.f, 138.f), -0.9f);
    closeHover_ = hover->addComponent<UIImage>(Color(0.75f, 0.97f, 1.f, 0.f));
    closeHover_->cornerRadius = 46.f;
    hover->setActive(false);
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

    // The headset's pointer, as the game draws its own: a soft white dot, here last on the
    // sheet so it lies over everything on it, and a beam from the hand fading towards it.
    GameObject* dot = child(e, sheet, "AdPointer", Vec2(0.f), Vec2(kPointerSize), -2.f);
    dot->addComponent<UIImage>(Color(1.f, 1.f, 1.f, 0.9f), "glow");
    dot->setActive(false);
    pointer_ = dot;
    auto* line = e.createObject("AdBeam", sheet)->addComponent<LineRenderer>();
    line->texture = "glow";
    line->startWidth = 0.012f;
    line->endWidth = 0.006f;
    line->startColor = Color(0.6f, 0.95f, 1.f, 0.55f);
    line->endColor = Color(0.6f, 0.95f, 1.f, 0.f);
    line->points.assign(2, Vec3(0.f));
    line->setEnabled(false);
    beam_ = line;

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
    hidePointer();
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
    hidePointer();
    if (sheet_) sheet_->setActive(false);
}

void HouseAdPanel::setStatus(const std::string& countdown, float remaining, bool closable, const std::string& closeLabel) {
    if (!sheet_) return;
    countdown_->setText(countdown);
    bar_->fillAmount = remaining < 0.f ? 0.f : (remaining > 1.f ? 1.f : remaining);
    closable_ = closable;
    closeLabel_->setText(closeLabel);
    closePlate_->setColor(closable ? Lerp(kPlateReady, kPlateLit, closeHover_ ? closeHover_->color().a : 0.f) : kPlateWaiting);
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
    point();
}

// The dot where the controller's ray meets the panel, the beam to it and the close
// button's highlight; only in a headset with a controller in hand.
void HouseAdPanel::point() {
    const VrControllerState& vr = engine().input().vr;
    Vec3 origin(0.f), dir(0.f);
    if (!sheet_ || !inHeadset() || !vr.connected || vr.controllerType.empty() || !controllerRay(origin, dir)) {
        hidePointer();
        return;
    }
    Vec3 local(0.f);
    const bool onSheet = rayOn(sheet_->transform(), origin, dir, local) && std::fabs(local.x) <= kWidth * 0.5f &&
                         std::fabs(local.y) <= kHeight * 0.5f;
    if (pointer_) {
        if (pointer_->activeSelf() != onSheet) pointer_->setActive(onSheet);
        if (onSheet) pointer_->transform().setLocalPosition(Vec3(local.x, local.y, -2.f));
    }
    if (beam_) {
        // From the controller's tip to the dot; off the panel it fades out as far away.
        beam_->setEnabled(true);
        beam_->points.resize(2);
        beam_->points[0] = origin + dir * 0.06f;
        beam_->points[1] = onSheet && pointer_ ? pointer_->transform().position() : origin + dir * kDistance;
    }
    if (closeHover_) {
        // Fading in and out as the game's own buttons do; never lit while the ad may not
        // be closed yet.
        const float target = onSheet && closable_ && aimedAtClose(origin, dir) ? 1.f : 0.f;
        GameObject& h = closeHover_->gameObject();
        float a = h.activeSelf() ? closeHover_->color().a : 0.f;
        a = closable_ ? Lerp(a, target, engine().time().realDeltaTime() * 3.f) : 0.f;
        const bool show = a > 0.01f;
        if (h.activeSelf() != show) h.setActive(show);
        closeHover_->setAlpha(show ? a : 0.f);
        // The plate brightens with it.
        if (closable_) closePlate_->setColor(Lerp(kPlateReady, kPlateLit, closeHover_->color().a));
    }
}

void HouseAdPanel::hidePointer() {
    if (pointer_ && pointer_->activeSelf()) pointer_->setActive(false);
    if (beam_) beam_->setEnabled(false);
    if (closeHover_) {
        closeHover_->setAlpha(0.f);
        if (closeHover_->gameObject().activeSelf()) closeHover_->gameObject().setActive(false);
    }
    if (closePlate_ && closable_) closePlate_->setColor(kPlateReady);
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

// The controller's ray, as the game's pointer casts it: the pose of the hand that aims,
// relative to the player's rig (the main camera's parent). The game's own pointer waits
// with the rest of the game beneath the ad, so the panel meets the ray itself.
bool HouseAdPanel::controllerRay(Vec3& origin, Vec3& dir) const {
    Camera* cam = engine().renderWorld().mainCamera();
    if (!cam) return false;
    const Input& in = engine().input();
    origin = in.vr.localPosition;
    Quat rotation = in.vr.localRotation;
    if (const Transform* rig = cam->transform().parent()) {
        origin = rig->transformPoint(origin);
        rotation = rig->rotation() * rotation;
    }
    dir = rotation * kForward;
    return true;
}

// Where the ray meets the plane of `t`, in t's own units; false when it runs along the
// plane or the plane is behind the controller.
bool HouseAdPanel::rayOn(const Transform& t, const Vec3& origin, const Vec3& dir, Vec3& local) const {
    const Vec3 normal = t.forward();
    const float along = glm::dot(dir, normal);
    if (std::fabs(along) < 1e-6f) return false;
    const float dist = glm::dot(t.position() - origin, normal) / along;
    if (dist <= 0.f) return false;
    local = t.inverseTransformPoint(origin + dir * dist);
    return true;
}

bool HouseAdPanel::aimedAtClose(const Vec3& origin, const Vec3& dir) const {
    auto* rect = closeButton_ ? closeButton_->getComponent<UIRect>() : nullptr;
    Vec3 local(0.f);
    if (!rect || !rayOn(closeButton_->transform(), origin, dir, local)) return false;
    const Vec2 lo = rect->min(), hi = rect->max();
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

bool HouseAdPanel::triggerOnClose() const {
    if (!engine().input().vr.triggerPressed || !inHeadset()) return false;
    Vec3 origin(0.f), dir(0.f);
    return controllerRay(origin, dir) && aimedAtClose(origin, dir);
}

}  // namespace quellix::platform
