/*
 * Encodes an RGBA image to PNG entirely in memory through stb's callback, then puts the bytes on
 * disk under a temporary name and renames that to the real one. Nothing touches the disk until
 * encoding has succeeded, and a failure after the file is opened removes the temporary file again.
 */
#include "platform/desktop/PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The one place that compiles the stb writer.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace quellix::platform {

namespace {
// Adds to the end of the vector passed as ctx, so the data may arrive in any number of pieces.
void append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

bool PngWriter::write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                      std::string& error) {
    // The cast makes the product std::size_t: 1920 x 1080 needs exactly 8294400 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "the image has no pixels or the wrong size";
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "PNG encoding failed";
        return false;
    }
    // Write to a temporary name first, so an existing screenshot is never left half-written.
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot open " + tmp + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Buffered bytes may reach the disk only here, so a full disk can show up in fclose alone.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp + " to " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace quellix::platform
