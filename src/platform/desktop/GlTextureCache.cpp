#include "platform/desktop/GlTextureCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::platform {

namespace {

// sRGB byte to linear light, and back (the inverse through a finer table, so a flat
// color keeps its exact byte down the whole chain).
struct SrgbTables {
    std::array<float, 256> toLinear{};
    std::array<std::uint8_t, 4096> toByte{};
    SrgbTables() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            toLinear[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        for (int i = 0; i < 4096; ++i) {
            const double l = (i + 0.5) / 4096.0;
            const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
            toByte[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
        }
    }
    std::uint8_t encode(float linear) const {
        const int i = static_cast<int>(linear * 4096.f);
        return toByte[static_cast<std::size_t>(std::clamp(i, 0, 4095))];
    }
};

const SrgbTables& srgb() {
    static const SrgbTables t;
    return t;
}

// One mip level down: each texel averages its 2x2 block (one texel where the source is
// a single texel wide), the color in linear light as the sampler will read it, alpha
// as it is.
void halve(const std::vector<std::uint8_t>& src, int w, int h, std::vector<std::uint8_t>& dst, int& dw, int& dh) {
    const SrgbTables& t = srgb();
    dw = std::max(1, w / 2);
    dh = std::max(1, h / 2);
    dst.resize(static_cast<std::size_t>(dw) * dh * 4);
    const int sx = w > 1 ? 2 : 1, sy = h > 1 ? 2 : 1;
    for (int y = 0; y < dh; ++y) {
        const std::uint8_t* r0 = &src[static_cast<std::size_t>(y * sy) * w * 4];
        const std::uint8_t* r1 = &src[static_cast<std::size_t>(y * sy + sy - 1) * w * 4];
        std::uint8_t* out = &dst[static_cast<std::size_t>(y) * dw * 4];
        for (int x = 0; x < dw; ++x) {
            const std::size_t a = static_cast<std::size_t>(x * sx) * 4, b = a + static_cast<std::size_t>(sx - 1) * 4;
            for (int c = 0; c < 3; ++c) {
                const float l = t.toLinear[r0[a + c]] + t.toLinear[r0[b + c]] + t.toLinear[r1[a + c]] + t.toLinear[r1[b + c]];
                out[x * 4 + c] = t.encode(l * 0.25f);
            }
            out[x * 4 + 3] = static_cast<std::uint8_t>((r0[a + 3] + r0[b + 3] + r1[a + 3] + r1[b + 3] + 2) / 4);
        }
    }
}

}  // namespace

GlTextureCache::~GlTextureCache() {
    for (auto& [n, e] : entries_)
        if (e.id) glDeleteTextures(1, &e.id);
}

unsigned GlTextureCache::get(RenderWorld& world, const std::string& name) {
    if (!targets_.empty())
        if (auto t = targets_.find(name); t != targets_.end()) return t->second;
    const TextureData* data = world.texture(name);
    if (!data) {
        if (reported_.insert(name).second) log_.write("Renderer: no texture \"" + name + "\"; drawing it white");
        return name == "white" ? 0u : white(world);
    }
    Entry& e = entries_[name];
    if (e.id && e.revision == data->revision && e.source == data) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data->rgba.data());
    // The mip chain is built here rather than by glGenerateMipmap: a software rasterizer
    // compiles a blit shader for that on first use, which cost a fifth of a second of
    // start-up before the first frame could show.
    int w = data->width, h = data->height, level = 0;
    const std::vector<std::uint8_t>* from = &data->rgba;
    std::vector<std::uint8_t> mips[2];
    while (w > 1 || h > 1) {
        std::vector<std::uint8_t>& to = mips[level & 1];
        int nw = 0, nh = 0;
        halve(*from, w, h, to, nw, nh);
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_SRGB8_ALPHA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, to.data());
        from = &to;
        w = nw;
        h = nh;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    const GLint wrap = data->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    e.revision = data->revision;
    e.source = data;
    return e.id;
}

}  // namespace quellix::platform
