/*
 * Holds the registries that turn a name into a mesh or texture, and draws the built-in sprite
 * shapes from small alpha functions. A texture lookup first runs a waiting maker for that name,
 * then looks in the stored images, and only then draws a built-in and stores it. Built-ins share a
 * map with registered textures, so a separate set of names records which ones content supplied.
 * Meshes follow the same pattern without makers. The cameras listed by their own components are
 * searched here for the one that drives the window.
 */
#include "platform/scene/RenderWorld.h"

#include <cmath>
#include <numbers>

#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace quellix::platform {

namespace {

// Built-in sprite shapes, drawn once into small RGBA images: white, with the shape in
// alpha, so any tint colors them.
TextureData makeSprite(int size, float (*alphaAt)(float x, float y)) {
    // Calls alphaAt once per pixel centre, so with size 64 the first column lies at x = 0.5 / 64 *
    // 2 - 1 = -0.984. The shape functions may return values far outside 0..1, because the result
    // is clamped here.
    TextureData t;
    t.width = t.height = size;
    t.repeat = false;
    t.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // -1..1 across the image, pixel centres
            const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float a = std::clamp(alphaAt(fx, fy), 0.f, 1.f);
            std::uint8_t* p = t.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    return t;
}

float glowAlpha(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float k = std::max(0.f, 1.f - r);
    return k * k * (0.4f + 0.6f * k);
}
// The image spans 2 units over 64 pixels, so one pixel is 1/32 of a unit and a slope of 32 takes
// alpha from 0 to 1 across about one pixel.
float circleAlpha(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    return (1.f - r) * 32.f;  // about one pixel of antialiasing at 64 px
}
// A band 0.12 to either side of radius 0.82, so it covers radii 0.70 to 0.94.
float ringAlpha(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    return (0.12f - std::fabs(r - 0.82f)) * 32.f;
}
float starAlpha(float x, float y) {
    // Five-pointed star: radius of the outline varies with the angle between the
    // points' radius and the notches'.
    const float pi = std::numbers::pi_v<float>;
    const float r = std::sqrt(x * x + y * y);
    float a = std::atan2(x, -y);  // 0 points up (image rows run downwards)
    const float sector = 2.f * pi / 5.f;
    // Folds the angle into one sector centred on a point, -36 to 36 degrees: 80 becomes (80 + 36)
    // mod 72 - 36 = 8.
    a = std::fmod(std::fabs(a) + sector * 0.5f, sector) - sector * 0.5f;
    const float outer = 0.95f, inner = 0.42f;
    const float t = std::fabs(a) / (sector * 0.5f);
    // Gives 0.95 at a point (t = 0) and 0.42 at a notch (t = 1). Being the polar form of a
    // straight line, it keeps the edges between them straight.
    const float edge = outer * inner / (inner + (outer - inner) * t);
    return (edge - r) * 40.f;
}
float gemAlpha(float x, float y) {
    // A cut jewel seen from above: a diamond outline with faint facet lines inside.
    const float d = std::fabs(x) * 0.9f + std::fabs(y + 0.1f) * (y < -0.1f ? 0.75f : 1.35f);
    const float body = (0.9f - d) * 32.f;
    // One line runs level at y = -0.1 and two more slant up and outwards from its middle; all keep
    // 0.7 of the alpha.
    const float facet = std::fabs(y + 0.1f) < 0.03f || std::fabs(std::fabs(x) * 1.6f - (y + 0.1f) * -1.f) < 0.03f ? 0.7f : 1.f;
    // Clamped before the facet factor, since body reaches about 28 inside and would otherwise
    // swamp the 0.7.
    return std::clamp(body, 0.f, 1.f) * facet;
}
float sparkAlpha(float x, float y) {
    const float across = std::max(0.f, 1.f - std::fabs(y) * 3.f);
    const float along = std::max(0.f, 1.f - std::fabs(x));
    return across * across * along;
}

TextureData makeWhite() {
    TextureData t;
    t.width = t.height = 4;
    t.rgba.assign(64, 255);
    return t;
}

}  // namespace

// Made on the first call. The cast relies on nothing but a RenderWorld being stored in this
// subsystem slot.
RenderWorld& Engine::renderWorld() {
    if (EngineSubsystem* w = subsystem(Subsystem::RenderWorld)) return static_cast<RenderWorld&>(*w);
    return static_cast<RenderWorld&>(addSubsystem(Subsystem::RenderWorld, std::make_unique<RenderWorld>()));
}

RenderWorld::RenderWorld() {
    // Room for a busy level up front, so that registering does not grow the lists in play.
    meshRenderers.reserve(1024);
    particleSystems.reserve(256);
    lineRenderers.reserve(64);
    uiGraphics.reserve(512);
}
RenderWorld::~RenderWorld() = default;

// A camera that draws into a named texture is passed over even when it carries the tag, as its
// picture is not the window's. The first remaining camera is remembered while the search for a
// tagged one goes on.
Camera* RenderWorld::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : cameras) {
        if (!c->targetTexture.empty()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void RenderWorld::registerMesh(const std::string& name, MeshData mesh) {
    meshes_[name] = std::make_shared<MeshData>(std::move(mesh));
}

// A null mesh removes the name, after which a built-in of that name is found again. Anyone still
// holding the old shared pointer keeps that mesh alive.
void RenderWorld::registerMesh(const std::string& name, std::shared_ptr<MeshData> mesh) {
    if (!mesh) {
        meshes_.erase(name);
        return;
    }
    meshes_[name] = std::move(mesh);
}

// A built-in is stored on first use, so later calls share one object. An unknown name is not
// stored and can be registered later.
std::shared_ptr<const MeshData> RenderWorld::mesh(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    auto b = MeshData::builtin(name);
    if (b) meshes_.emplace(name, b);
    return b;
}

bool RenderWorld::hasMesh(const std::string& name) { return mesh(name) != nullptr; }

// A waiting maker already counts as a replacement. The list has to match the names texture() can
// draw.
bool RenderWorld::isBuiltinTexture(const std::string& name) const {
    static const char* const kBuiltins[] = {"white", "glow", "circle", "ring", "star", "spark", "gem"};
    if (registered_.count(name) || makers_.count(name)) return false;
    for (const char* b : kBuiltins)
        if (name == b) return true;
    return false;
}

bool RenderWorld::registerTexture(const std::string& name, TextureData texture) {
    if (!texture.valid()) return false;
    registered_[name] = true;
    auto& slot = textures_[name];
    // Read before the old image is destroyed by the assignment below: replacing revision 3 stores
    // 4. Pointers that texture() gave out for the old image are invalid afterwards.
    if (slot) texture.revision = slot->revision + 1;
    slot = std::make_unique<TextureData>(std::move(texture));
    return true;
}

void RenderWorld::registerTextureMaker(const std::string& name, std::function<TextureData()> make) {
    if (!make) return;
    makers_[name] = std::move(make);
}

const TextureData* RenderWorld::texture(const std::string& name) {
    // With no makers waiting, the name is not hashed a second time for this check.
    if (auto m = makers_.empty() ? makers_.end() : makers_.find(name); m != makers_.end()) {
        // Taken out first: a maker that asks for its own name must not run again.
        const std::function<TextureData()> make = std::move(m->second);
        makers_.erase(m);
        registerTexture(name, make());  // an invalid picture is refused like any other
    }
    // When the maker's picture was refused, this still finds an earlier texture, or the built-in
    // below takes over.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    TextureData t;
    if (name == "white") t = makeWhite();
    else if (name == "glow") t = makeSprite(64, glowAlpha);
    else if (name == "circle") t = makeSprite(64, circleAlpha);
    else if (name == "ring") t = makeSprite(64, ringAlpha);
    else if (name == "star") t = makeSprite(64, starAlpha);
    else if (name == "spark") t = makeSprite(64, sparkAlpha);
    else if (name == "gem") t = makeSprite(64, gemAlpha);
    else return nullptr;
    auto& slot = textures_[name];
    slot = std::make_unique<TextureData>(std::move(t));
    return slot.get();
}

}  // namespace quellix::platform
