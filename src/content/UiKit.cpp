/*
 * Builds the world-space interface objects. Each basic builder creates an object under its parent,
 * places it, gives it a UIRect and adds the component that draws it; starRow, loadingSign and
 * button are put together from those basic builders. Local z sets the layers, more negative being
 * nearer the viewer: pictures lie at -0.5, bars at -0.75, texts and buttons at -1. Nothing is kept
 * here between calls except the hover texture, which is registered once in the render world and
 * then used by name.
 */
#include "content/UiKit.h"

#include <algorithm>
#include <cmath>

#include "controls/csButton.h"
#include "effects/csLoadingSign.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/TextureData.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

namespace quellix {

using namespace platform;

namespace {

// The hover highlight: a bright rounded frame over a faint veil. The button fades it in
// to full white, so a filled picture would hide the (white) label under it.
const char* const kHoverTexture = "ui/button_hover";

// The lookup by name makes every call after the first return at once, so callers need not track
// whether the texture exists.
void registerHoverTexture(RenderWorld& w) {
    if (w.hasTexture(kHoverTexture)) return;
    TextureData t;
    t.width = 256;
    t.height = 96;
    t.repeat = false;
    // All pixels start as opaque white and the loop rewrites only the alpha byte, so the shape
    // lives in alpha and the image's color can tint it freely.
    t.rgba.assign(static_cast<std::size_t>(t.width) * t.height * 4, 255);
    const float hw = t.width * 0.5f, hh = t.height * 0.5f, radius = hh * 0.6f;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // Distance to the rounded outline, negative inside.
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - hw) - (hw - radius - 1.f);
            // The extra 1 pulls the outline one pixel in from the texture's edge. In the leftmost
            // column at mid height qx is 127.5 - 98.2 = 29.3 and d is 29.3 - 28.8 = 0.5, which
            // gives alpha 0, so the edge is not cut hard.
            const float qy = std::fabs(static_cast<float>(y) + 0.5f - hh) - (hh - radius - 1.f);
            const float d = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
            // Coverage falls from 1 to 0 over the one pixel around the outline, which smooths the
            // curve.
            const float inside = std::clamp(0.5f - d, 0.f, 1.f);
            // The frame is brightest 3 pixels inside the outline and fades out 3.5 pixels to
            // either side of that.
            const float frame = std::clamp(1.f - std::fabs(d + 3.f) / 3.5f, 0.f, 1.f);
            // Taking the larger value keeps the veil where the frame has faded out: in the middle
            // alpha is 0.16 * 255, stored as 40.
            t.pixel(x, y)[3] = static_cast<std::uint8_t>(inside * std::max(0.16f, frame) * 255.f);
        }
    w.registerTexture(kHoverTexture, std::move(t));
}

}  // namespace

// The scale applies to all children too, so they are laid out in panel units: 400 by 300 at scale
// 0.005 measures 2 by 1.5 under an unscaled parent.
GameObject* UiKit::panel(Engine& e, const std::string& name, GameObject* parent, const Vec3& localPos,
                         const Vec2& size, float scale, bool background) {
    GameObject* p = e.createObject(name, parent);
    p->transform().setLocalPosition(localPos);
    p->transform().setLocalScale(scale);
    auto* ui = p->addComponent<UIPanel>(size);
    ui->background = background;
    p->addComponent<UIRect>(size);
    return p;
}

GameObject* UiKit::text(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos,
                        const std::string& s, float fontSize, bool bold, const Color& color, const Vec2& size) {
    GameObject* t = e.createObject(name, parent);
    t->transform().setLocalPosition(Vec3(pos, -1.f));
    t->addComponent<UIRect>(size);
    auto* txt = t->addComponent<UIText>(s, fontSize, bold);
    txt->setColor(color);
    return t;
}

GameObject* UiKit::image(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos, const Vec2& size,
                         const Color& color, const std::string& texture) {
    GameObject* i = e.createObject(name, parent);
    i->transform().setLocalPosition(Vec3(pos, -0.5f));
    i->addComponent<UIRect>(size);
    auto* img = i->addComponent<UIImage>();
    img->setColor(color);
    // Without a texture name the image keeps what UIImage starts with and only the color is set.
    if (!texture.empty()) img->setTexture(texture);
    return i;
}

std::vector<platform::Handle<GameObject>> UiKit::starRow(Engine& e, GameObject* parent, const Vec2& center,
                                                        float spacing, float size, const Color& color) {
    std::vector<platform::Handle<GameObject>> lit;
    for (int i = 0; i < 3; ++i) {
        // i - 1 runs through -1, 0 and 1, so the middle star sits on the center; a spacing of 100
        // gives offsets -100, 0 and 100.
        const Vec2 at = center + Vec2(spacing * static_cast<float>(i - 1), 0.f);
        // The place reads as a star still to win, faint enough not to be taken for one won.
        image(e, "StarSlot_" + std::to_string(i), parent, at, Vec2(size * 0.8f), Color(0.55f, 0.6f, 0.8f, 0.22f), "star");
        GameObject* s = image(e, "Star_" + std::to_string(i), parent, at, Vec2(size), color, "star");
        // A little nearer than its slot at -0.5, so that a lit star covers the faint one at the
        // same spot.
        s->transform().setLocalPosition(Vec3(at, -0.6f));
        s->setActive(false);
        lit.push_back(s);
    }
    return lit;
}

// The component sits on a root of its own and the panel is created without a parent, so hiding the
// panel does not deactivate the component that has to show it again.
GameObject* UiKit::loadingSign(Engine& e) {
    GameObject* root = e.createObject("LoadingSign");
    auto* comp = root->addComponent<csLoadingSign>();
    GameObject* sign = panel(e, "LoadingSign_panel", nullptr, Vec3(0.f), Vec2(400.f, 300.f), 0.005f, false);
    sign->getComponent<UIPanel>()->overlay = true;
    GameObject* ring = image(e, "ring", sign, Vec2(0.f, 30.f), Vec2(150.f), Color(0.35f, 0.85f, 1.f, 0.95f), "ring");
    // A bright spot on the ring shows it turning.
    image(e, "spark", ring, Vec2(0.f, 62.f), Vec2(34.f), Color(1.f, 1.f, 1.f, 1.f), "circle");
    text(e, "txtLoading", sign, Vec2(0.f, -90.f), "Loading", 44.f, true, Color(0.8f, 0.92f, 1.f, 1.f), Vec2(380.f, 60.f));
    sign->setActive(false);
    comp->sign = sign;
    comp->ring = ring;
    return root;
}

GameObject* UiKit::bar(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos, const Vec2& size,
                       const Color& color) {
    GameObject* b = e.createObject(name, parent);
    b->transform().setLocalPosition(Vec3(pos, -0.75f));
    // The pivot in the middle of the left edge means pos is that point and a change of width moves
    // only the right end.
    b->addComponent<UIRect>(size, Vec2(0.f, 0.5f));
    b->addComponent<UIImage>()->setColor(color);
    return b;
}

GameObject* UiKit::button(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos, const Vec2& size,
                          const std::string& label, const Color& accent) {
    GameObject* b = e.createObject(name, parent);
    b->setTag("btn");
    b->transform().setLocalPosition(Vec3(pos, -1.f));
    auto* rect = b->addComponent<UIRect>(size);
    auto* bg = b->addComponent<UIImage>();
    bg->setColor(Color(accent.r * 0.35f, accent.g * 0.35f, accent.b * 0.35f, 0.9f));
    bg->cornerRadius = size.y * 0.3f;
    rect->setHittable(true);
    // The highlight reaches 6 units past the button on each side. It starts transparent and
    // inactive; csButton activates it on the first hover and raises its alpha from there.
    GameObject* hover = image(e, "hover", b, Vec2(0.f), size + Vec2(12.f), Color(1.f, 1.f, 1.f, 0.f), hoverTexture(e));
    hover->getComponent<UIImage>()->cornerRadius = size.y * 0.35f;
    hover->setActive(false);
    text(e, "label", b, Vec2(0.f), label, size.y * 0.45f, true, Color(1.f, 1.f, 1.f, 1.f), labelBox(size));
    auto* btn = b->addComponent<csButton>();
    // Without this reference csButton still plays its sounds and pulse but has no highlight to
    // fade.
    btn->HowerImg = hover->getComponent<UIImage>();
    return b;
}

// Registers before handing out the name, so a caller can put it on an image straight away.
const char* UiKit::hoverTexture(Engine& e) {
    registerHoverTexture(e.renderWorld());
    return kHoverTexture;
}

Vec2 UiKit::labelBox(const Vec2& size) {
    // The ends are rounded with a radius of 0.3 of the height; a label reaching into them
    // looks cut even where it is not.
    return Vec2(std::max(size.x - size.y * 0.5f, size.x * 0.5f), size.y * 0.9f);
}

AnimationClip UiKit::openClip(float seconds) {
    AnimationClip c(WrapMode::Once);
    c.smooth = true;
    // The visible key at 0 shows the object as soon as the clip starts, so a hidden window can be
    // opened by playing it.
    c.scale(0.f, Vec3(0.6f)).scale(seconds, Vec3(1.f)).visible(0.f, true);
    return c;
}

AnimationClip UiKit::closeClip(float seconds) {
    AnimationClip c(WrapMode::Once);
    c.smooth = true;
    // The hiding key falls on the same moment as the last scale key, so the window stays visible
    // for the whole shrink.
    c.scale(0.f, Vec3(1.f)).scale(seconds, Vec3(0.6f)).visible(0.f, true).visible(seconds, false);
    return c;
}

}  // namespace quellix
