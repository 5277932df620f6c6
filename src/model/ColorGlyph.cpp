/*
 * Turns a color into a set of mark bits and that set into a texture name, with an empty name when
 * there are no marks.
 */
#include "model/ColorGlyph.h"

#include "model/_Color.h"

namespace quellix {

int ColorGlyph::marksOf(const platform::Color& c) {
    if (c == _Color::Crvena) return Bar;
    if (c == _Color::Zolta) return Ring;
    if (c == _Color::Plava) return Stem;
    // Bits combine by OR: 1 | 2 is 3, so this color's sphere texture is "glyphs/sphere_3".
    if (c == _Color::Portokalova) return Bar | Ring;
    if (c == _Color::Violetova) return Bar | Stem;
    if (c == _Color::Zelena) return Ring | Stem;
    return 0;
}

std::string ColorGlyph::sphereTextureFor(int marks) {
    // Three bits allow sets 1 to 7; marksOf itself returns no more than two marks.
    return marks > 0 && marks < 8 ? "glyphs/sphere_" + std::to_string(marks) : std::string();
}

std::string ColorGlyph::markTextureFor(int marks) {
    return marks > 0 && marks < 8 ? "glyphs/mark_" + std::to_string(marks) : std::string();
}

std::string ColorGlyph::markTexture(const platform::Color& c) { return markTextureFor(marksOf(c)); }

std::string ColorGlyph::sphereTexture(const platform::Color& c) { return sphereTextureFor(marksOf(c)); }

}  // namespace quellix
