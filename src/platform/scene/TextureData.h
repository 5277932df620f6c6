#pragma once
// An RGBA8 image on the CPU, registered by name with RenderWorld::registerTexture.
// Content generates these (planet surfaces, glyphs, glows); the GL backend uploads a
// texture the first time it is drawn and again when its revision changes.
#include <cstdint>
#include <vector>

namespace quellix::platform {

struct TextureData {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
    bool repeat = true;              // wrap (surfaces) or clamp (sprites, UI images)
    std::uint64_t revision = 1;

    bool valid() const { return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4; }
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

}  // namespace quellix::platform
