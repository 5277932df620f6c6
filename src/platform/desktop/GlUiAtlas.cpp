/*
 * Packs the alpha of the built-in sprites and of rendered strings into one single-channel texture
 * and reports the rectangle each one occupies. A frame starts with beginFrame; after that, lookups
 * return cached rectangles, and a text that is new or changed is rasterised, placed and uploaded
 * during the lookup itself. Space is not reclaimed piecemeal: once the rows run out, full_ is
 * raised, uncached texts come back invalid, and the next beginFrame clears the texture and both
 * caches.
 */
#include "platform/desktop/GlUiAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIText.h"

namespace quellix::platform {

namespace {
const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kSprites[] = {"white", "glow", "circle", "ring", "star", "spark", "gem"};
constexpr int kPad = 2;  // texels between entries, so filtering never bleeds a neighbour in
}  // namespace

GlUiAtlas::GlUiAtlas(Log& log) : log_(log) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // One byte per texel, so 1 MB in all. The null pointer leaves the contents undefined until
    // reset clears them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (TTF_WasInit() || TTF_Init() == 0) ttfReady_ = true;
    else log_.write(std::string("Renderer: text is unavailable (") + TTF_GetError() + ")");
    full_ = true;  // the first beginFrame fills in the sprites
}

// Fonts must be closed before TTF_Quit; a null entry records a font that failed to open.
GlUiAtlas::~GlUiAtlas() {
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
    if (texture_) glDeleteTextures(1, &texture_);
}

// The reset waits for the start of a frame because regions handed out earlier in the frame still
// point into the old layout.
void GlUiAtlas::beginFrame(RenderWorld& world) {
    uploads_ = 0;
    ++generation_;
    if (full_) reset(world);
}

void GlUiAtlas::reset(RenderWorld& world) {
    // Lowered before the sprites are placed, since allocate may raise it again.
    full_ = false;
    shelfX_ = shelfY_ = shelfH_ = 0;
    texts_.clear();
    sprites_.clear();
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Entries are written only over their own boxes; the gaps between them must read as
    // empty, or filtering at a box's edge picks up what the last generation left there
    // and every text shows the outline of its box.
    // Cleared a band of rows at a time: a zeroed copy of the whole atlas would stay in
    // the scratch buffer (a megabyte) for the rest of the run.
    constexpr int kBand = 32;
    scratch_.assign(static_cast<std::size_t>(kSize) * kBand, 0);
    for (int y = 0; y < kSize; y += kBand)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kSize, std::min(kBand, kSize - y), GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    for (const char* name : kSprites) {
        if (!world.isBuiltinTexture(name)) continue;  // content's own picture draws as a picture
        const TextureData* t = world.texture(name);
        if (!t) continue;
        int x, y;
        if (!allocate(t->width, t->height, x, y)) break;
        scratch_.resize(static_cast<std::size_t>(t->width) * t->height);
        // Source pixels are four bytes each, and only the fourth, alpha, is kept.
        for (std::size_t i = 0; i < scratch_.size(); ++i) scratch_[i] = t->rgba[i * 4 + 3];
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, t->width, t->height, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
        Region r;
        // Half a texel in, so the edge texels are not blended with the padding.
        const float k = 1.f / kSize;
        r.uv = Vec4((static_cast<float>(x) + 0.5f) * k, (static_cast<float>(y) + 0.5f) * k,
                    (static_cast<float>(x + t->width) - 0.5f) * k, (static_cast<float>(y + t->height) - 0.5f) * k);
        r.pixels = Vec2(static_cast<float>(t->width), static_cast<float>(t->height));
        r.valid = true;
        sprites_[name] = r;
    }
}

// Shelf packing: entries go left to right, and a row is as tall as its tallest entry plus padding.
// With shelfX_ at 900, a width of 150 needs 900 + 150 + 2 = 1052 > 1024, so it starts a new row at
// x 0. An entry too big for even an empty atlas (over 1022 texels either way) is refused without
// raising full_, because a reset would not help it.
bool GlUiAtlas::allocate(int w, int h, int& x, int& y) {
    if (w + kPad > kSize || h + kPad > kSize) return false;
    if (shelfX_ + w + kPad > kSize) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + kPad > kSize) {
        full_ = true;
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    shelfH_ = std::max(shelfH_, h + kPad);
    return true;
}

GlUiAtlas::Region GlUiAtlas::sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? Region{} : it->second;
}

TTF_Font* GlUiAtlas::font(bool bold, int pixelHeight) {
    // The low bit holds boldness, so 18 pixels gives 36 for regular and 37 for bold.
    const int key = pixelHeight * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = ttfReady_ ? TTF_OpenFont(bold ? kFontBold : kFontRegular, pixelHeight) : nullptr;
    if (!f && ttfReady_ && !fontReported_) {
        fontReported_ = true;
        log_.write(std::string("Renderer: cannot open the DejaVu font (") + TTF_GetError() + "); texts are not drawn");
    }
    // A failure is stored as null too, so the file is not tried again for that key.
    fonts_[key] = f;
    return f;
}

GlUiAtlas::Region GlUiAtlas::text(const UIText& t, int pixelHeight, int wrapWidth) {
    if (t.text().empty()) return Region{};
    TextEntry& e = texts_[&t];
    // Entries are keyed by address, which a later UIText may reuse, so the string is compared as
    // well as the revision.
    if (e.region.valid && e.revision == t.revision() && e.pixelHeight == pixelHeight && e.wrapWidth == wrapWidth &&
        e.bold == t.bold() && e.text == t.text()) {
        e.generation = generation_;
        return e.region;
    }
    // The entry stays invalid until the upload is done, so any early return below leaves it to be
    // tried again on the next request.
    e.region.valid = false;
    if (full_) return Region{};
    TTF_Font* f = font(t.bold(), pixelHeight);
    if (!f) return Region{};
    const SDL_Color white{255, 255, 255, 255};
    // The wrapped renderer also breaks lines at '\n'; width 0 means "only there".
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.text().c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!s) return Region{};
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!conv) return Region{};
    int x = 0, y = 0;
    if (!allocate(conv->w, conv->h, x, y)) {
        SDL_FreeSurface(conv);
        return Region{};
    }
    scratch_.resize(static_cast<std::size_t>(conv->w) * conv->h);
    SDL_LockSurface(conv);
    for (int row = 0; row < conv->h; ++row) {
        // Rows are stepped by pitch, which may exceed width times four.
        const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(conv->pixels) + row * conv->pitch);
        for (int col = 0; col < conv->w; ++col)
            scratch_[static_cast<std::size_t>(row) * conv->w + col] = static_cast<std::uint8_t>(src[col] >> 24);
    }
    SDL_UnlockSurface(conv);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are tightly packed; at the default alignment of 4, a 37-texel row would be read as 40
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, conv->w, conv->h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    const float k = 1.f / kSize;
    // Unlike the sprites, a text uses its full box with no half-texel inset, so a quad of
    // region.pixels size maps one texel to one pixel.
    e.region.uv = Vec4(static_cast<float>(x) * k, static_cast<float>(y) * k, static_cast<float>(x + conv->w) * k,
                       static_cast<float>(y + conv->h) * k);
    e.region.pixels = Vec2(static_cast<float>(conv->w), static_cast<float>(conv->h));
    e.region.valid = true;
    SDL_FreeSurface(conv);
    e.text = t.text();
    e.pixelHeight = pixelHeight;
    e.wrapWidth = wrapWidth;
    e.bold = t.bold();
    e.revision = t.revision();
    e.generation = generation_;
    ++uploads_;
    return e.region;
}

}  // namespace quellix::platform
