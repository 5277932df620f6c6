#include "platform/GlSky.h"

#include <epoxy/gl.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quellix::platform {

namespace {

const char* kNebulaVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    // One triangle covering the screen, from the vertex id alone.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // The view ray through this corner; for a perspective projection it varies linearly
    // across the screen, so the per-pixel ray is the interpolated one.
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The nebula from its panorama, and the stars worked out per pixel: the sphere of
// directions is cut into the six faces of a cube, each face into a grid of equal-angle
// cells, and a cell holds at most one star, kept far enough from the cell's border that
// its disc never crosses it, so each pixel looks at its own cell alone. Two layers: a few
// thousand faint stars and a sparse one of bright ones. Done in the fragment stage, the
// stars cost the software rasterizer's worker threads a little instead of the main thread
// thousands of vertices.
const char* kNebulaFs = R"(#version 330 core
in vec3 vDir;
out vec4 outColor;
uniform sampler2D uNebula;
uniform float uTime;
uniform float uPxPerRad;     // pixels per radian at the view's centre
uniform float uPixelScale;   // view height / 720: star sizes are given at 720 lines

uvec4 pcg4d(uvec4 v) {
    v = v * 1664525u + 1013904223u;
    v.x += v.y * v.w; v.y += v.z * v.x; v.z += v.x * v.y; v.w += v.y * v.z;
    v ^= v >> 16u;
    v.x += v.y * v.w; v.y += v.z * v.x; v.z += v.x * v.y; v.w += v.y * v.z;
    return v;
}
vec4 rand4(uvec4 v) { return vec4(pcg4d(v) >> 8u) * (1.0 / 16777216.0); }

// atan on -1..1 to within a quarter of a degree, for the equal-angle cells.
vec2 atanApprox(vec2 x) { return x * (0.7853982 + 0.273 * (1.0 - abs(x))); }

// face: which cube face the direction is on; g: its position on that face, 0..1 on both
// axes, spaced by angle, so stars are as dense at a face's corner as at its middle.
// cells: cells along a face's edge; chance: of a cell holding a star; the rest give
// brightness and size ranges (at 720 lines) as base + spread * random.
vec3 stars(uint face, vec2 g01, float cells, float chance, uint seed, vec2 bright, vec2 size, bool skewed) {
    vec2 g = g01 * cells;
    vec2 cell = floor(g);
    vec4 r0 = rand4(uvec4(uvec2(cell), face, seed));
    if (r0.x >= chance) return vec3(0.0);
    vec4 r1 = rand4(uvec4(uvec2(cell), face, seed + 16u));
    // A cell is close to pi/2 / cells radians across wherever it is on the face.
    float pxPerCell = uPxPerRad * 1.5707963 / cells;
    float radius = (size.x + size.y * r1.y) * 0.5 * uPixelScale;
    // Keep the disc inside the cell, so no pixel ever needs a neighbour's star.
    float margin = min(radius / pxPerCell + 0.02, 0.45);
    vec2 at = cell + margin + r0.yz * (1.0 - 2.0 * margin);
    float d = length(g - at) * pxPerCell;
    // A star smaller than a pixel still lights the pixel nearest it, dimmer as it shrinks.
    float r = max(radius, 1.0);
    float f = clamp(1.0 - d * d / (r * r), 0.0, 1.0);
    float b = bright.x + bright.y * (skewed ? r1.x * r1.x : r1.x);
    float twinkle = 0.75 + 0.25 * sin(uTime * (0.8 + 2.5 * r1.w) + r1.z * 6.2831853);
    vec3 tint = mix(vec3(0.75, 0.85, 1.0), vec3(1.0, 0.92, 0.8), r0.w);
    return tint * (b * twinkle * f * f * min(radius * radius, 1.0));
}

void main() {
    vec3 dir = normalize(vDir);
    vec2 uv = vec2(atan(dir.z, dir.x) * 0.15915494 + 0.5, acos(clamp(dir.y, -1.0, 1.0)) * 0.31830989);
    vec3 c = texture(uNebula, uv).rgb;
    vec3 a = abs(dir);
    uint face;
    vec2 f;
    if (a.x >= a.y && a.x >= a.z) { face = dir.x > 0.0 ? 0u : 1u; f = dir.zy / a.x; }
    else if (a.y >= a.z) { face = dir.y > 0.0 ? 2u : 3u; f = dir.xz / a.y; }
    else { face = dir.z > 0.0 ? 4u : 5u; f = dir.xy / a.z; }
    vec2 g = atanApprox(f) * (2.0 / 3.14159265) + 0.5;
    c += stars(face, g, 40.0, 0.34, 1u, vec2(0.08, 0.5), vec2(1.2, 1.3), true);
    c += stars(face, g, 8.0, 0.42, 2u, vec2(0.9, 1.6), vec2(2.5, 2.0), false);
    outColor = vec4(c, 1.0);
}
)";

float hash(Vec3 p) {
    p = glm::fract(p * 0.3183099f + 0.1f) * 17.f;
    return glm::fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float noise(const Vec3& x) {
    const Vec3 i = glm::floor(x);
    Vec3 f = glm::fract(x);
    f = f * f * (3.f - 2.f * f);
    auto h = [&](float a, float b, float c) { return hash(i + Vec3(a, b, c)); };
    const float x00 = glm::mix(h(0, 0, 0), h(1, 0, 0), f.x), x10 = glm::mix(h(0, 1, 0), h(1, 1, 0), f.x);
    const float x01 = glm::mix(h(0, 0, 1), h(1, 0, 1), f.x), x11 = glm::mix(h(0, 1, 1), h(1, 1, 1), f.x);
    return glm::mix(glm::mix(x00, x10, f.y), glm::mix(x01, x11, f.y), f.z);
}

Vec3 toLinear(const Vec3& c) { return glm::pow(c, Vec3(2.2f)); }

// The nebula as seen in one direction, linear light.
Vec3 nebulaAt(const Vec3& dir) {
    const Vec3 base = toLinear(Vec3(4.f, 6.f, 15.f) / 255.f);
    float horizon = 1.f - std::fabs(dir.y);
    horizon = horizon * horizon * horizon;
    const float n = noise(dir * 2.3f) * 0.6f + noise(dir * 5.1f + 7.f) * 0.3f + noise(dir * 11.f + 3.f) * 0.1f;
    const float cloud = glm::smoothstep(0.35f, 0.85f, n) * (0.35f + 0.65f * horizon);
    const Vec3 violet = toLinear(Vec3(0.16f, 0.10f, 0.30f));
    const Vec3 blue = toLinear(Vec3(0.06f, 0.10f, 0.24f));
    const Vec3 neb = glm::mix(blue, violet, noise(dir * 1.7f + 11.f));
    return base + neb * cloud * 0.55f + blue * horizon * 0.12f;
}

}  // namespace

GlSky::GlSky(Log& log) {
    // The nebula does not move, so it is worked out once into a panorama instead of per
    // pixel per frame (which software GL cannot afford at 720p).
    constexpr int kW = 256, kH = 128;  // the nebula is soft; more texels only cost start-up time
    std::vector<float> pano(static_cast<std::size_t>(kW) * kH * 3);
    for (int y = 0; y < kH; ++y) {
        const float theta = (static_cast<float>(y) + 0.5f) / kH * std::numbers::pi_v<float>;
        for (int x = 0; x < kW; ++x) {
            const float phi = ((static_cast<float>(x) + 0.5f) / kW - 0.5f) * 2.f * std::numbers::pi_v<float>;
            const Vec3 dir(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            const Vec3 c = nebulaAt(dir);
            float* p = &pano[(static_cast<std::size_t>(y) * kW + x) * 3];
            p[0] = c.x;
            p[1] = c.y;
            p[2] = c.z;
        }
    }
    glGenTextures(1, &nebulaTex_);
    glBindTexture(GL_TEXTURE_2D, nebulaTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R11F_G11F_B10F, kW, kH, 0, GL_RGB, GL_FLOAT, pano.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    nebula_.build(log, "sky", kNebulaVs, kNebulaFs);
    glGenVertexArrays(1, &emptyVao_);
}

GlSky::~GlSky() {
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &nebulaTex_);
}

int GlSky::draw(const Mat4& view, const Mat4& projection, float time, float pixelScale) {
    Mat4 rot = view;
    rot[3] = Vec4(0.f, 0.f, 0.f, 1.f);  // the sky is infinitely far: no translation
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    nebula_.use();
    nebula_.set("uInvViewProj", glm::inverse(projection * rot));
    nebula_.set("uNebula", 0);
    nebula_.set("uTime", time);
    nebula_.set("uPixelScale", pixelScale);
    // Pixels per radian at the centre, from the projection's vertical scale.
    nebula_.set("uPxPerRad", 360.f * pixelScale * projection[1][1]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, nebulaTex_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    return 1;
}

}  // namespace quellix::platform
