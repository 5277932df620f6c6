#include "platform/desktop/GlSky.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// The nebula from its cube-face tiles: which face the ray leaves through, where on it,
// one bilinear read. The software rasterizer pays for every instruction of this on
// every pixel of the view, so nothing else is done here.
const char* kNebulaFs = R"(#version 330 core
in vec3 vDir;
out vec4 outColor;
uniform sampler2D uNebula;
uniform vec3 uTile;          // texels: a tile with its border, the inner part, 1 / atlas width
uniform float uAtlasTexelY;  // 1 / atlas height
void main() {
    vec3 a = abs(vDir);
    vec2 tile;
    vec2 f;
    // Faces +x, -x, +y in the atlas's first row, -y, +z, -z in its second.
    if (a.x >= a.y && a.x >= a.z) { tile = vec2(vDir.x > 0.0 ? 0.0 : 1.0, 0.0); f = vDir.zy / a.x; }
    else if (a.y >= a.z) { tile = vDir.y > 0.0 ? vec2(2.0, 0.0) : vec2(0.0, 1.0); f = vDir.xz / a.y; }
    else { tile = vec2(vDir.z > 0.0 ? 1.0 : 2.0, 1.0); f = vDir.xy / a.z; }
    vec2 texel = tile * uTile.x + 1.0 + (f * 0.5 + 0.5) * uTile.y;
    outColor = vec4(texture(uNebula, texel * vec2(uTile.z, uAtlasTexelY)).rgb, 1.0);
}
)";

// The stars: the sphere of directions is cut into the six faces of a cube, each face into
// a grid of equal-angle cells, and a cell holds at most one star, kept far enough from
// the cell's border that its disc never crosses it. Two layers: a few thousand faint
// stars and a sparse one of bright ones. Each star is one point sprite; its disc is
// measured on its face exactly as if every pixel of the view had been asked which star
// lies in its cell, but only the few pixels near a star are shaded.
const char* kStarVs = R"(#version 330 core
layout(location = 0) in vec4 aCell;   // face, cell x, cell y, cells along the face's edge
layout(location = 1) in vec4 aPlace;  // place in the cell (2), size at 720 lines, warmth
layout(location = 2) in vec4 aLight;  // brightness, twinkle rate, twinkle phase
uniform mat4 uViewRot;
uniform mat4 uProj;
uniform float uTime;
uniform float uPxPerRad;     // pixels per radian at the view's centre
uniform float uPixelScale;   // view height / 720: star sizes are given at 720 lines
flat out vec3 vColor;
flat out vec3 vRay;          // eye-space ray through the sprite's centre, on the plane z = -1
flat out vec4 vStar;         // the star's place on its face (cells), pixels per cell, face
flat out vec2 vDisc;         // the disc's radius and the sprite's size, pixels
// The inverse of the shader's cheap arctangent: x * (0.7853982 + 0.273 * (1 - |x|)).
vec2 tanApprox(vec2 a) {
    vec2 t = (1.0583982 - sqrt(max(1.0583982 * 1.0583982 - 1.092 * abs(a), 0.0))) / 0.546;
    return sign(a) * t;
}
void main() {
    float cells = aCell.w;
    float pxPerCell = uPxPerRad * 1.5707963 / cells;
    float radius = aPlace.z * 0.5 * uPixelScale;
    // Keep the disc inside the cell, so no pixel ever needs a neighbour's star.
    float margin = min(radius / pxPerCell + 0.02, 0.45);
    vec2 at = aCell.yz + margin + aPlace.xy * (1.0 - 2.0 * margin);
    vec2 f = tanApprox((at / cells - 0.5) * 1.5707963);
    int face = int(aCell.x);
    vec3 dir = face == 0 ? vec3(1.0, f.y, f.x) : face == 1 ? vec3(-1.0, f.y, f.x)
             : face == 2 ? vec3(f.x, 1.0, f.y) : face == 3 ? vec3(f.x, -1.0, f.y)
             : face == 4 ? vec3(f.x, f.y, 1.0) : vec3(f.x, f.y, -1.0);
    vec3 eye = mat3(uViewRot) * dir;
    vec4 p = uProj * vec4(eye, 0.0);
    gl_Position = p.xyww;  // at infinity
    vRay = eye / max(p.w, 1e-6);
    // A star smaller than a pixel still lights the pixel nearest it, dimmer as it shrinks.
    float r = max(radius, 1.0);
    // Off the view's centre the sky is stretched on screen (up to 1 / cos^2 of the angle
    // off the axis) and the face's cells a little more: the sprite covers all of it.
    float stretch = 1.3 * dot(vRay, vRay);
    gl_PointSize = 2.0 * ceil(r * stretch) + 2.0;
    vDisc = vec2(r, gl_PointSize);
    vStar = vec4(at, pxPerCell, aCell.x);
    float twinkle = 0.75 + 0.25 * sin(uTime * aLight.y + aLight.z);
    vec3 tint = mix(vec3(0.75, 0.85, 1.0), vec3(1.0, 0.92, 0.8), aPlace.w);
    vColor = tint * (aLight.x * twinkle * min(radius * radius, 1.0));
}
)";

const char* kStarFs = R"(#version 330 core
flat in vec3 vColor;
flat in vec3 vRay;
flat in vec4 vStar;
flat in vec2 vDisc;
out vec4 outColor;
uniform mat4 uInvViewRot;
uniform float uPxPerRad;
// atan on -1..1 to within a quarter of a degree, for the equal-angle cells.
vec2 atanApprox(vec2 x) { return x * (0.7853982 + 0.273 * (1.0 - abs(x))); }
void main() {
    // This pixel's ray: the sprite's centre ray moved by the pixel's offset from it (on
    // the plane z = -1 a pixel is 1 / uPxPerRad across).
    vec2 o = (gl_PointCoord - 0.5) * vec2(1.0, -1.0) * vDisc.y;
    vec3 q = mat3(uInvViewRot) * (vRay + vec3(o / uPxPerRad, 0.0));
    // Where it crosses the star's face, in that face's cells.
    int face = int(vStar.w);
    float s = (face & 1) == 0 ? 1.0 : -1.0;
    vec3 n = face < 2 ? vec3(q.x, q.zy) : face < 4 ? vec3(q.y, q.xz) : q.zxy;
    float den = n.x * s;
    // (Beyond the face's edge the result runs on outside the cells, so no disc reaches it.)
    vec2 g = atanApprox(clamp(n.yz / max(den, 1e-6), -1.5, 1.5)) * (2.0 / 3.14159265) + 0.5;
    g *= 1.5707963 * uPxPerRad / vStar.z;  // back to cells: cells = pi/2 * px per rad / px per cell
    float d = length(g - vStar.xy) * vStar.z;
    float r = vDisc.x;
    float fall = den > 0.0 ? clamp(1.0 - d * d / (r * r), 0.0, 1.0) : 0.0;
    outColor = vec4(vColor * (fall * fall), 1.0);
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

// The direction through face coordinates (fx, fy), -1..1, of a cube face, the faces
// numbered +x, -x, +y, -y, +z, -z as both shaders pick them.
Vec3 faceDirection(int face, float fx, float fy) {
    switch (face) {
        case 0: return Vec3(1.f, fy, fx);
        case 1: return Vec3(-1.f, fy, fx);
        case 2: return Vec3(fx, 1.f, fy);
        case 3: return Vec3(fx, -1.f, fy);
        case 4: return Vec3(fx, fy, 1.f);
        default: return Vec3(fx, fy, -1.f);
    }
}

// Four random numbers in 0..1 from four integers (a permuted congruential hash).
std::array<float, 4> random4(std::array<std::uint32_t, 4> v) {
    for (auto& x : v) x = x * 1664525u + 1013904223u;
    auto mix = [&v] {
        v[0] += v[1] * v[3];
        v[1] += v[2] * v[0];
        v[2] += v[0] * v[1];
        v[3] += v[1] * v[2];
    };
    mix();
    for (auto& x : v) x ^= x >> 16u;
    mix();
    std::array<float, 4> r{};
    for (std::size_t i = 0; i < 4; ++i) r[i] = static_cast<float>(v[i] >> 8u) * (1.f / 16777216.f);
    return r;
}

// One layer of stars: cells along a face's edge, the chance of a cell holding a star, the
// seed of its random numbers, brightness and size (at 720 lines) as base + spread *
// random, and whether dim stars are favoured.
struct StarLayer {
    std::uint32_t cells;
    float chance;
    std::uint32_t seed;
    float bright, brightSpread, size, sizeSpread;
    bool skewed;
};
constexpr StarLayer kStarLayers[] = {
    {40, 0.34f, 1, 0.08f, 0.5f, 1.2f, 1.3f, true},   // faint
    {8, 0.42f, 2, 0.9f, 1.6f, 2.5f, 2.0f, false},    // bright
};

// The stars' vertex data, 12 floats each (see kStarVs): every cell that holds a star.
std::vector<float> starVertices() {
    std::vector<float> out;
    for (const StarLayer& layer : kStarLayers)
        for (std::uint32_t face = 0; face < 6; ++face)
            for (std::uint32_t y = 0; y < layer.cells; ++y)
                for (std::uint32_t x = 0; x < layer.cells; ++x) {
                    const std::array<float, 4> r0 = random4({x, y, face, layer.seed});
                    if (r0[0] >= layer.chance) continue;
                    const std::array<float, 4> r1 = random4({x, y, face, layer.seed + 16u});
                    const float b = layer.bright + layer.brightSpread * (layer.skewed ? r1[0] * r1[0] : r1[0]);
                    out.insert(out.end(), {static_cast<float>(face), static_cast<float>(x), static_cast<float>(y),
                                           static_cast<float>(layer.cells), r0[1], r0[2],
                                           layer.size + layer.sizeSpread * r1[1], r0[3], b, 0.8f + 2.5f * r1[3],
                                           r1[2] * 6.2831853f, 0.f});
                }
    return out;
}

}  // namespace

GlSky::GlSky(Log& log) {
    // The nebula does not move, so it is worked out once instead of per pixel per frame
    // (which software GL cannot afford at 720p): one tile per cube face, each with a
    // border texel on every side (the nebula just beyond the face's edge), so bilinear
    // reads stay inside their tile and faces meet without a seam. Kept with a shared
    // exponent: as smooth as the packed floats of the scene, but the software rasterizer
    // filters it for about two thirds of their cost.
    constexpr int kW = 3 * kTile, kH = 2 * kTile;
    std::vector<Vec3> atlas(static_cast<std::size_t>(kW) * kH, Vec3(0.f));
    for (int face = 0; face < 6; ++face)
        for (int j = 0; j < kTile; ++j)
            for (int i = 0; i < kTile; ++i) {
                const float fx = (static_cast<float>(i) - 0.5f) / kInner * 2.f - 1.f;
                const float fy = (static_cast<float>(j) - 0.5f) / kInner * 2.f - 1.f;
                const Vec3 c = nebulaAt(glm::normalize(faceDirection(face, fx, fy)));
                const int x = face % 3 * kTile + i, y = face / 3 * kTile + j;
                atlas[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)] = c;
            }
    glGenTextures(1, &nebulaTex_);
    glBindTexture(GL_TEXTURE_2D, nebulaTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB9_E5, kW, kH, 0, GL_RGB, GL_FLOAT, atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    nebula_.build(log, "sky", kNebulaVs, kNebulaFs);
    glGenVertexArrays(1, &emptyVao_);

    const std::vector<float> stars = starVertices();
    starCount_ = static_cast<int>(stars.size() / 12);
    glGenVertexArrays(1, &starVao_);
    glGenBuffers(1, &starVbo_);
    glBindVertexArray(starVao_);
    glBindBuffer(GL_ARRAY_BUFFER, starVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stars.size() * sizeof(float)), stars.data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float), reinterpret_cast<void*>(i * 4 * sizeof(float)));
    }
    glBindVertexArray(0);
    stars_.build(log, "stars", kStarVs, kStarFs);
}

GlSky::~GlSky() {
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &starVao_);
    glDeleteBuffers(1, &starVbo_);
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
    nebula_.set("uTile", Vec3(static_cast<float>(kTile), static_cast<float>(kInner), 1.f / (3.f * kTile)));
    nebula_.set("uAtlasTexelY", 1.f / (2.f * kTile));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, nebulaTex_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Pixels per radian at the centre, from the projection's vertical scale.
    const float pxPerRad = 360.f * pixelScale * projection[1][1];
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    stars_.use();
    stars_.set("uViewRot", rot);
    stars_.set("uInvViewRot", glm::inverse(rot));
    stars_.set("uProj", projection);
    stars_.set("uTime", time);
    stars_.set("uPxPerRad", pxPerRad);
    stars_.set("uPixelScale", pixelScale);
    glBindVertexArray(starVao_);
    glDrawArrays(GL_POINTS, 0, starCount_);
    glDisable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    return 2;
}

}  // namespace quellix::platform
