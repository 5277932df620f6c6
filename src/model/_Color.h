#pragma once
// The game's palette, the id of each entry, and the rule by which two primaries mix.
// Colors are stored and compared as RGBA values everywhere; ids only appear in level
// data, random picks, the gun's cycle and goal definitions.
#include "platform/core/Color.h"

namespace quellix {

using platform::Color;

class _Color {
public:
    // Declared in this order; each channel is an 8-bit value over 255.
    static const Color Crvena;       // red, id 1
    static const Color Zolta;        // yellow, id 2
    static const Color Plava;        // blue, id 3
    static const Color Zelena;       // green, id 6
    static const Color Violetova;    // violet, id 4
    static const Color Portokalova;  // orange, id 5
    static const Color Crna;         // black: "does not mix"
    static const Color Bela;         // white: neutral, and the color of unknown ids

    // 1 red, 2 yellow, 3 blue, 4 violet, 5 orange, 6 green; anything else white.
    static Color GetByID(int id);
    // The secondary made of two primaries, or Crna when they do not mix.
    static Color MixColors(const Color& a, const Color& b);
};

}  // namespace quellix
