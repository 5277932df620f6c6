#pragma once
// How much room a text takes, in the units of its font size, without a font renderer:
// the advance widths of DejaVu Sans and DejaVu Sans Bold (the faces the window backend
// draws with), so that layout can be decided the same way headless and in a window.
// Characters outside printable ASCII count as a wide letter; the window's kerning makes
// real lines at most a few percent narrower than measured here.
#include <string>
#include <string_view>
#include <vector>

namespace quellix::platform {

class TextMetrics {
public:
    // Width of one line (no line breaks) at the given font size.
    static float lineWidth(std::string_view utf8, float fontSize, bool bold);
    // Height of one line as drawn: the face's full line height, a little over the font size.
    static float lineHeight(float fontSize);
    // The lines a text breaks into at a width (words kept whole, '\n' always breaks); a
    // word wider than the width stands on a line of its own.
    static std::vector<std::string> wrap(std::string_view utf8, float fontSize, bool bold, float width);
    // Width of the widest line and height of all lines: wrapped at `width` when it is
    // above 0, else broken only at '\n'.
    struct Size {
        float width = 0.f, height = 0.f;
    };
    static Size measure(std::string_view utf8, float fontSize, bool bold, float width = 0.f);
    // The largest font size up to `fontSize` at which the text fits a box (down to
    // `minScale` of it, below which it would be unreadable anyway).
    static float fittingSize(std::string_view utf8, float fontSize, bool bold, float boxWidth, float boxHeight,
                             bool wrapped, float minScale = 0.4f);
};

}  // namespace quellix::platform
