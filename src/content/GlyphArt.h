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
    // Registers "glyphs/sphere_1" .. "glyphs/sphere_7" (one per set of marks) and the
    // overlays "glyphs/mark_1" .. "glyphs/mark_7".
    static void registerAll(platform::Engine& engine);
    // The marks in ink over white on a square of `size` pixels, the marks reaching
    // nearly to its edges, which stay white.
    static platform::TextureData markTile(int marks, int size);
    // The marks alone, to lay over a picture that shows the color: white marks outlined
    // in black on a transparent square. Whoever lays them tints the marks dark over a
    // light color and leaves them white over a dark one (csGlyphMark::inkFor), so they
    // stand out from the color in grayscale either way.
    static platform::TextureData markOverlay(int marks, int size);
};

}  // namespace quellix
