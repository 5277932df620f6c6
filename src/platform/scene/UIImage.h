#pragma once
// A colored, optionally textured rectangle filling its UIRect: bars, icons, stars,
// backgrounds. Color includes opacity. With a texture the image is the texture tinted by
// the color; `raw` shows the texture's own colors and ignores the tint's rgb (alpha
// still fades it) — for pictures such as a house ad or a planet preview.
#include <string>

#include "platform/scene/UIGraphic.h"

namespace quellix::platform {

class UIImage final : public UIGraphic {
public:
    UIImage() = default;
    explicit UIImage(const Color& c, std::string textureName = "") : texture_(std::move(textureName)) { color_ = c; }

    const std::string& texture() const { return texture_; }  // "" = plain color
    void setTexture(std::string name) { texture_ = std::move(name); }
    bool raw = false;

    // Horizontal fill from the left, 0..1: a cheaper progress bar than resizing.
    float fillAmount = 1.f;
    // Rounded corners in panel units (0 = sharp).
    float cornerRadius = 0.f;

private:
    std::string texture_;
};

}  // namespace quellix::platform
