#pragma once
// A line (or wrapped paragraph) of text in its UIRect, aligned by anchor. Font size is in
// panel units (the height of a line); bold uses DejaVu Sans Bold (numbers, headings).
// The window backend renders the text into a texture only when text, size or boldness
// change, so a label that stays the same costs one textured quad per frame.
#include <cstdint>
#include <string>

#include "platform/scene/UIGraphic.h"

namespace quellix::platform {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class UIText final : public UIGraphic {
public:
    UIText() = default;
    explicit UIText(std::string text, float fontSize = 24.f, bool bold = false)
        : text_(std::move(text)), fontSize_(fontSize), bold_(bold) {}

    const std::string& text() const { return text_; }
    // UTF-8. Setting the same text again is free.
    void setText(const std::string& t);
    float fontSize() const { return fontSize_; }
    void setFontSize(float s);
    bool bold() const { return bold_; }
    void setBold(bool b);
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Wraps at the rect's width instead of running past it.
    bool wrap = false;
    // Draws the text smaller when at its font size it would not fit its rect (a long label
    // on a short button); drawnFontSize() is the size it is drawn at.
    bool shrinkToFit = true;
    float drawnFontSize() const;

    // Bumped whenever the rendered glyphs would change; the backend's cache key.
    std::uint64_t revision() const { return revision_; }

private:
    std::string text_;
    float fontSize_ = 24.f;
    bool bold_ = false;
    std::uint64_t revision_ = 1;
    // The last fit, kept while text and rect stay the same.
    mutable std::uint64_t fitRevision_ = 0;
    mutable float fitWidth_ = 0.f, fitHeight_ = 0.f, fitSize_ = 0.f;
    mutable bool fitWrap_ = false;
};

}  // namespace quellix::platform
