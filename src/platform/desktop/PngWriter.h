#pragma once
// Writes RGBA8 images as PNG files (screenshots, test artefacts).
#include <cstdint>
#include <string>
#include <vector>

namespace quellix::platform {

class PngWriter {
public:
    // rgba holds width*height*4 bytes, rows top to bottom. false and a reason on failure.
    static bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                      std::string& error);
};

}  // namespace quellix::platform
