#pragma once
// One alpha-only texture holding everything the UI draws in white-and-alpha: the
// built-in sprite shapes and every visible text, rendered with SDL2_ttf (DejaVu Sans and
// DejaVu Sans Bold). Because panels, plain images and texts all sample this one texture,
// a whole UI is drawn in one instanced call.
//
// A text is rendered into the atlas when it is first seen and again only when its
// string, size or boldness change. When the atlas is full, the next frame starts it
// afresh and re-renders just the texts still on screen (those not drawn for that one
// frame are requested again the frame after).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace quellix::platform {

class Log;
class RenderWorld;
class UIText;

class GlUiAtlas {
public:
    struct Region {
        Vec4 uv{0.f};      // u0, v0, u1, v1
        Vec2 pixels{0.f};  // size of the rendered text in pixels
        bool valid = false;
    };

    explicit GlUiAtlas(Log& log);
    ~GlUiAtlas();
    GlUiAtlas(const GlUiAtlas&) = delete;
    GlUiAtlas& operator=(const GlUiAtlas&) = delete;

    // Called once per frame before any lookups.
    void beginFrame(RenderWorld& world);
    unsigned texture() const { return texture_; }
    // A built-in sprite ("white", "glow", "circle", "ring", "star", "spark", "gem"); invalid
    // for others, and for a name content has registered a texture of its own under.
    Region sprite(const std::string& name) const;
    // The text rendered at a pixel height; wrapWidth > 0 wraps at that many pixels.
    Region text(const UIText& t, int pixelHeight, int wrapWidth);
    int uploadsThisFrame() const { return uploads_; }

    static constexpr int kSize = 1024;

private:
    struct TextEntry {
        std::string text;
        int pixelHeight = 0, wrapWidth = 0;
        bool bold = false;
        std::uint64_t revision = 0;
        Region region;
        std::uint64_t generation = 0;
    };
    bool allocate(int w, int h, int& x, int& y);
    void reset(RenderWorld& world);
    TTF_Font* font(bool bold, int pixelHeight);

    Log& log_;
    unsigned texture_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    bool full_ = false;
    std::uint64_t generation_ = 1;
    int uploads_ = 0;
    bool ttfReady_ = false, fontReported_ = false;
    std::unordered_map<std::string, Region> sprites_;
    std::unordered_map<const UIText*, TextEntry> texts_;
    std::unordered_map<int, TTF_Font*> fonts_;  // key: pixel height * 2 + bold
    std::vector<std::uint8_t> scratch_;
};

}  // namespace quellix::platform
