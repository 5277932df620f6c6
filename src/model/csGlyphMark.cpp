#include "model/csGlyphMark.h"

#include "model/ColorGlyph.h"
#include "model/GameSettings.h"
#include "model/_Color.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"

namespace quellix {

using namespace platform;

Color csGlyphMark::sourceColor() const {
    if (sourceGraphic) return sourceGraphic->color();
    if (sourceMesh) return fromEmission ? sourceMesh->material().emission() : sourceMesh->material().color();
    return color;
}

UIImage* csGlyphMark::badgeDisc() const { return disc_.get(); }

int csGlyphMark::marksNear(const Color& c) {
    int best = 0;
    float bestD = 0.3f * 0.3f;  // farther than this from every palette color: no mark
    for (int id = 1; id <= 6; ++id) {
        const Color& p = _Color::GetByID(id);
        const float dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
        const float d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = ColorGlyph::marksOf(p);
        }
    }
    return best;
}

Color csGlyphMark::inkFor(const Color& c) {
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luma > 0.35f ? Color(0.1f, 0.1f, 0.12f, 1.f) : Color(1.f, 1.f, 1.f, 1.f);
}

void csGlyphMark::LateUpdate() {
    if (!image_) return;
    // The marks name the color the player sees; its opacity does not change it.
    const Color shown = sourceColor();
    const std::string tex =
        GameSettings::current.colorGlyphs ? ColorGlyph::markTextureFor(marksNear(shown)) : std::string();
    if (!tex.empty()) {
        image_->setColor(inkFor(shown));
        // The disc shows the color at full strength, so the ink is set against it.
        if (disc_) disc_->setColor(Color(shown.r, shown.g, shown.b, 1.f));
    }
    if (tex != shown_) {
        shown_ = tex;
        if (!tex.empty()) image_->setTexture(tex);
        if (shownObj_) shownObj_->setActive(!tex.empty());
    }
    if (faceCamera && !tex.empty()) {
        if (Camera* cam = engine().renderWorld().mainCamera()) {
            const Vec3 away = transform().position() - cam->transform().position();
            if (glm::length(away) > 1e-6f) transform().setRotation(LookRotation(away));
        }
    }
}

csGlyphMark* csGlyphMark::overImage(Engine& e, GameObject* graphic, const Vec2& size, const Vec2& offset) {
    // The holder keeps updating while the mark itself is hidden.
    GameObject* holder = e.createObject("glyph", graphic);
    // In front of the image it marks (panel children nearer the viewer have lower z).
    holder->transform().setLocalPosition(Vec3(offset, -0.25f));
    GameObject* m = e.createObject("mark", holder);
    m->addComponent<UIRect>(size);
    m->addComponent<UIImage>()->setColor(Color(1.f, 1.f, 1.f, 1.f));
    auto* g = holder->addComponent<csGlyphMark>();
    g->sourceGraphic = graphic->getComponent<UIGraphic>();
    g->image_ = m->getComponent<UIImage>();
    g->shownObj_ = m;
    m->setActive(false);
    return g;
}

csGlyphMark* csGlyphMark::onObject(Engine& e, GameObject* thing, MeshRenderer* source, float worldSize,
                                   const Vec3& offset, bool badge) {
    // A small canvas of its own: 100 panel units across, scaled to the wanted size.
    GameObject* holder = e.createObject("glyph", thing);
    holder->transform().setLocalPosition(offset);
    GameObject* canvas = e.createObject("glyph_panel", holder);
    canvas->transform().setLocalScale(worldSize / 100.f);
    auto* panel = canvas->addComponent<UIPanel>(Vec2(100.f));
    panel->background = false;
    canvas->addComponent<UIRect>(Vec2(100.f));
    GameObject* disc = nullptr;
    if (badge) {
        // A dark rim round the disc parts it from a bright backdrop as well as a dark one.
        GameObject* rim = e.createObject("badge_rim", canvas);
        rim->transform().setLocalPosition(Vec3(0.f, 0.f, -0.1f));
        rim->addComponent<UIRect>(Vec2(112.f));
        rim->addComponent<UIImage>(Color(0.04f, 0.05f, 0.08f, 1.f), "circle");
        disc = e.createObject("badge", canvas);
        disc->transform().setLocalPosition(Vec3(0.f, 0.f, -0.3f));
        disc->addComponent<UIRect>(Vec2(100.f));
        disc->addComponent<UIImage>(Color(1.f, 1.f, 1.f, 1.f), "circle");
    }
    GameObject* img = e.createObject("mark", canvas);
    img->transform().setLocalPosition(Vec3(0.f, 0.f, -0.5f));
    img->addComponent<UIRect>(Vec2(badge ? 84.f : 100.f));  // on a badge, within its round
    img->addComponent<UIImage>()->setColor(Color(1.f, 1.f, 1.f, 1.f));
    auto* g = holder->addComponent<csGlyphMark>();
    g->sourceMesh = source;
    g->faceCamera = true;
    g->image_ = img->getComponent<UIImage>();
    if (disc) g->disc_ = disc->getComponent<UIImage>();
    g->shownObj_ = canvas;
    // Hidden until glyphs are on: the holder keeps updating, the canvas is what shows.
    canvas->setActive(false);
    return g;
}

}  // namespace quellix
