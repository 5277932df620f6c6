#include "content/UiKit.h"

#include "controls/csButton.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UIImage.h"
#include "platform/UIPanel.h"
#include "platform/UIRect.h"
#include "platform/UIText.h"

namespace quellix {

using namespace platform;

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
    if (!texture.empty()) img->setTexture(texture);
    return i;
}

GameObject* UiKit::bar(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos, const Vec2& size,
                       const Color& color) {
    GameObject* b = e.createObject(name, parent);
    b->transform().setLocalPosition(Vec3(pos, -0.75f));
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
    GameObject* hover = image(e, "hover", b, Vec2(0.f), size + Vec2(12.f), Color(1.f, 1.f, 1.f, 0.f));
    hover->getComponent<UIImage>()->cornerRadius = size.y * 0.35f;
    hover->setActive(false);
    text(e, "label", b, Vec2(0.f), label, size.y * 0.45f, true, Color(1.f, 1.f, 1.f, 1.f), size);
    auto* btn = b->addComponent<csButton>();
    btn->HowerImg = hover->getComponent<UIImage>();
    return b;
}

AnimationClip UiKit::openClip(float seconds) {
    AnimationClip c(WrapMode::Once);
    c.smooth = true;
    c.scale(0.f, Vec3(0.6f)).scale(seconds, Vec3(1.f)).visible(0.f, true);
    return c;
}

AnimationClip UiKit::closeClip(float seconds) {
    AnimationClip c(WrapMode::Once);
    c.smooth = true;
    c.scale(0.f, Vec3(1.f)).scale(seconds, Vec3(0.6f)).visible(0.f, true).visible(seconds, false);
    return c;
}

}  // namespace quellix
