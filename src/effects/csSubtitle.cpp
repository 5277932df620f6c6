#include "effects/csSubtitle.h"

#include <algorithm>
#include <cmath>

#include "model/GameSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadsetDisplay.h"
#include "platform/core/Services.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/TextMetrics.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"

namespace quellix {

using platform::Vec2;
using platform::Vec3;

float csSubtitle::sizeFactor(int size) {
    switch (size) {
        case 0: return 0.8f;
        case 2: return 1.35f;
        default: return 1.f;
    }
}

std::string csSubtitle::compose(const std::string& line) const {
    if (line.empty() || speaker.empty() || !GameSettings::current.subtitleSpeaker) return line;
    return speaker + ": " + line;
}

Vec3 csSubtitle::aimFor(const Vec3& forward) const {
    const Vec3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : platform::kForward;
    const float yaw = std::atan2(f.x, f.z);
    const float pitch = std::clamp(std::asin(std::clamp(f.y, -1.f, 1.f)) - glm::radians(below), glm::radians(-85.f),
                                   glm::radians(85.f));
    return Vec3(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
}

void csSubtitle::Awake() {
    plate_ = gameObject().getComponent<platform::UIPanel>();
    if (plate_) {
        // Nearly opaque, so that a line reads over a bright planet or an explosion too.
        platform::Color c = plate_->color();
        c.a = 0.9f;
        plate_->setColor(c);
    }
    screenPosition_ = transform().localPosition();
    screenRotation_ = transform().localRotation();
    screenScale_ = transform().localScale();
    if (plate_) builtPlate_ = plate_->size();
    if (const platform::UIRect* r = text ? text->rect() : nullptr) builtText_ = r->size();
    apply();
}

void csSubtitle::OnEnable() {
    // A plate shown again starts ahead of the view, not where the last line left it.
    followStart_ = true;
    onShow_.push_back(this);
}

void csSubtitle::OnDisable() { std::erase(onShow_, this); }

float csSubtitle::stackLift() const {
    const platform::UIRect* mine = gameObject().getComponent<platform::UIRect>();
    if (!mine) return 0.f;
    // A plate's extent in the world, as the desktop shows it: upright, facing the view.
    struct Box {
        float x0, x1, y0, y1, z;
    };
    auto box = [](const csSubtitle& s, const platform::UIRect& r) {
        const auto m = s.transform().localToWorld();
        const Vec3 a(m * platform::Vec4(r.min(), 0.f, 1.f)), b(m * platform::Vec4(r.max(), 0.f, 1.f));
        return Box{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), a.z};
    };
    const Box me = box(*this, *mine);
    const float gap = 20.f * (me.y1 - me.y0) / std::max(mine->size().y, 1.f);  // 20 panel units
    float lift = 0.f;
    for (const csSubtitle* other : onShow_) {
        if (other == this) break;  // only those shown before this one
        const platform::UIRect* r = other->gameObject().getComponent<platform::UIRect>();
        if (!r || other->following_ || !other->on_) continue;
        const Box o = box(*other, *r);
        const bool side = o.x1 > me.x0 && o.x0 < me.x1 && std::abs(o.z - me.z) < 3.f;
        if (side && o.y1 > me.y0 + lift && o.y0 < me.y1 + lift) lift = o.y1 + gap - me.y0;
    }
    return lift;
}

bool csSubtitle::inHeadset() const {
    const platform::Services* s = engine().services();
    return s && s->headsetDisplay && s->headsetDisplay->stereo();
}

void csSubtitle::LateUpdate() {
    const GameSettings& s = GameSettings::current;
    const bool headset = inHeadset();
    const bool lineChanged = text && text->text() != shown_;
    if (headset != following_) {
        following_ = headset;
        followStart_ = true;
        if (!following_) {
            transform().setLocalPosition(screenPosition_);
            transform().setLocalRotation(screenRotation_);
            transform().setLocalScale(screenScale_);
        }
        apply();
    } else if (lineChanged || s.subtitles != on_ || s.subtitleSpeaker != named_ || s.subtitleSize != size_) {
        apply();
    }
    if (following_) {
        place();
    } else if (plate_) {
        transform().setLocalPosition(screenPosition_ + footShift_);
        if (const float lift = stackLift(); lift > 0.f) transform().setPosition(transform().position() + platform::kUp * lift);
    }
}

void csSubtitle::place() {
    const platform::Camera* cam = engine().renderWorld().mainCamera();
    if (!cam) return;
    const platform::Transform& view = cam->transform();
    const Vec3 aim = aimFor(view.forward());
    if (followStart_) {
        follow.reset(aim);
        followStart_ = false;
    }
    // Real time: a line read over the pause screen follows the head as well.
    const Vec3 dir = follow.step(aim, engine().time().realDeltaTime());
    transform().setPosition(view.position() + dir * distance);
    transform().setRotation(platform::LookRotation(dir, platform::kUp));
    transform().setLocalScale(screenScale_ * sizeFactor(size_));
}

void csSubtitle::apply() {
    const GameSettings& s = GameSettings::current;
    platform::UIText* t = text.get();
    if (t && t->text() != shown_) line_ = t->text();  // the speaking code put a new line
    on_ = s.subtitles;
    named_ = s.subtitleSpeaker;
    size_ = s.subtitleSize;
    shown_ = compose(line_);
    if (t) {
        t->setText(shown_);
        // Following the view, the size scales the whole plate instead (place()).
        t->setFontSize(baseFontSize * (following_ ? 1.f : sizeFactor(size_)));
        t->setEnabled(on_);
    }
    if (plate_) plate_->setEnabled(on_);
    fit();
}

float csSubtitle::plateHeight() const {
    const platform::UIText* t = text.get();
    if (!t || builtPlate_.y <= 0.f || builtText_.x <= 0.f) return builtPlate_.y;
    const float font = t->fontSize();
    const float bound = maxHeight > 0.f ? maxHeight : 2.f * builtPlate_.y;
    // Room around the rows: as built, or a little of the font size when that is more.
    const float margin = std::max(builtPlate_.y - builtText_.y, 0.8f * font);
    const float most = std::max(bound - margin, font);
    // The text's own fitting rule decides: the first height, row by row, at which the line
    // is drawn at its full size.
    float h = std::min(font, most);
    while (h < most && platform::TextMetrics::fittingSize(t->text(), font, t->bold(), builtText_.x, h, t->wrap) < font)
        h = std::min(h + platform::TextMetrics::lineHeight(font), most);
    return h + margin;
}

void csSubtitle::fit() {
    platform::UIText* t = text.get();
    platform::UIRect* textRect = t ? t->rect() : nullptr;
    if (!plate_ || !textRect || builtPlate_.y <= 0.f) return;
    // A text wired after the plate woke: its rect is still as built.
    if (builtText_.x <= 0.f) builtText_ = textRect->size();
    platform::UIRect* plateRect = gameObject().getComponent<platform::UIRect>();
    const float h = following_ ? builtPlate_.y : plateHeight();
    plate_->setSize(Vec2(builtPlate_.x, h));
    if (plateRect) plateRect->setSize(Vec2(builtPlate_.x, h));
    textRect->setSize(Vec2(builtText_.x, builtText_.y + (h - builtPlate_.y)));
    // The plate grows or shrinks about its middle: keep its foot where it was built.
    footShift_ = screenRotation_ * Vec3(0.f, 0.5f * (h - builtPlate_.y) * screenScale_.y, 0.f);
    if (!following_) transform().setLocalPosition(screenPosition_ + footShift_);
}

}  // namespace quellix
