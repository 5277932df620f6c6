#pragma once
// Marks that say a color without color, for players who do not tell colors apart. Each
// primary has one simple mark, and a secondary carries the marks of the two primaries it
// is mixed from, so the marks combine the way the colors do:
//
//   red    a horizontal bar        orange  bar and ring    (red + yellow)
//   yellow a ring                  violet  bar and stem    (red + blue)
//   blue   a vertical stem         green   ring and stem   (yellow + blue)
//
// White, black and anything else carry no mark.
#include <cstdint>
#include <string>

#include "platform/core/Color.h"

namespace quellix {

class ColorGlyph {
public:
    enum Mark : std::uint8_t { Bar = 1, Ring = 2, Stem = 4 };

    // The marks of a color, as a set of Mark bits (0 for no mark).
    static int marksOf(const platform::Color& c);
    // The texture a sphere of this color wears with glyphs on ("" for none); content
    // registers one per set of marks (GlyphArt).
    static std::string sphereTexture(const platform::Color& c);
    static std::string sphereTextureFor(int marks);
    // The mark alone, to lay over a picture of the color (a counter's icon, the gun's
    // ball, a ring's light): "" for none; content registers one per set of marks.
    static std::string markTexture(const platform::Color& c);
    static std::string markTextureFor(int marks);
};

}  // namespace quellix
