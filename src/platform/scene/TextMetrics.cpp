#include "platform/scene/TextMetrics.h"

#include <algorithm>

namespace quellix::platform {

namespace {

// Advances of ' ' to '~' per 1000 units of font size, read from the two faces.
constexpr short kRegular[95] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,  //
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,  //
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787, //
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,  //
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,  //
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};
constexpr short kBold[95] = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,  //
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,   //
    1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995, 837, 850,  //
    733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838, 500,  //
    500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,  //
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};
constexpr float kLineHeight = 1.165f;  // the faces' line height per unit of font size
constexpr short kOther = 1000;
constexpr float kRoundingRoom = 1.04f;         // anything else: as wide as 'W' or an ellipsis

float advance(unsigned char c, bool bold) {
    if (c >= 32 && c < 127) return static_cast<float>((bold ? kBold : kRegular)[c - 32]);
    return kOther;
}

}  // namespace

float TextMetrics::lineWidth(std::string_view s, float fontSize, bool bold) {
    float sum = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte: its lead counted it
        if (c == '\n') continue;
        sum += advance(c, bold);
    }
    return sum * fontSize / 1000.f;
}

float TextMetrics::lineHeight(float fontSize) { return fontSize * kLineHeight; }

std::vector<std::string> TextMetrics::wrap(std::string_view s, float fontSize, bool bold, float width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = s.find('\n', start);
        const std::string_view para = s.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            const std::size_t sp = std::min(para.find(' ', i), para.size());
            const std::string_view word = para.substr(i, sp - i);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && width > 0.f && lineWidth(candidate, fontSize, bold) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

TextMetrics::Size TextMetrics::measure(std::string_view s, float fontSize, bool bold, float width) {
    Size out;
    const auto lines = wrap(s, fontSize, bold, width);
    for (const auto& l : lines) out.width = std::max(out.width, lineWidth(l, fontSize, bold));
    out.height = lineHeight(fontSize) * static_cast<float>(lines.size());
    return out;
}

float TextMetrics::fittingSize(std::string_view s, float fontSize, bool bold, float boxWidth, float boxHeight,
                               bool wrapped, float minScale) {
    if (s.empty() || fontSize <= 0.f || boxWidth <= 0.f || boxHeight <= 0.f) return fontSize;
    // Height as seen: every line's full height but the last one's, which ends at its ink
    // (the face's line gap below it is empty).
    auto fits = [&](float size) {
        // Wrapped lines are broken inside the same rounding room they are checked with;
        // broken at the full width, a filled line never passes and a paragraph would
        // always fall to the smallest size.
        const auto lines = wrap(s, size, bold, wrapped ? boxWidth / kRoundingRoom : 0.f);
        float w = 0.f;
        for (const auto& l : lines) w = std::max(w, lineWidth(l, size, bold));
        const float h = lineHeight(size) * static_cast<float>(lines.size() - 1) + size;
        // The window rounds each glyph to whole pixels: leave it a few percent.
        return w * kRoundingRoom <= boxWidth && h <= boxHeight;
    };
    if (fits(fontSize)) return fontSize;
    // A single line shrinks in proportion; a wrapped one reflows, so it is searched.
    float lo = fontSize * minScale, hi = fontSize;
    if (!fits(lo)) return lo;
    for (int i = 0; i < 12; ++i) {
        const float mid = 0.5f * (lo + hi);
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace quellix::platform
