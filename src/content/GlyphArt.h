#pragma once
// The color-vision marks (model/ColorGlyph.h) drawn as textures: dark ink on white, so
// that whatever wears one (a sphere, as a map printed on its side that faces the eye)
// keeps its own color around and through the marks.
#include <cstdint>

#include "platform/scene/TextureData.h"

namespace quellix::platform {
class Engine;
}

namespace quellix {

class GlyphArt {
public:
    // Registers "glyphs/sphere_1" .. "glyphs/sphere_7" (one per set of marks).
    static void registerAll(platform::Engine& engine);
    // The marks in ink over white on a square of `size` pixels, the marks reaching
    // nearly to its edges, which stay white.
    static platform::TextureData markTile(int marks, int size);
};

}  // namespace quellix
