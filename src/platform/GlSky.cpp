#include "platform/GlSky.h"

#include <epoxy/gl.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quellix::platform {

namespace {

const char* kNebulaVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle covering the screen, from the vertex id alone.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kNebulaFs = R"(#version 330 core
in vec2 vNdc;
out vec4 outColor;
uniform mat4 uInvViewProj;
uniform sampler2D uNebula;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    vec2 uv = vec2(atan(dir.z, dir.x) * 0.15915494 + 0.5, acos(clamp(dir.y, -1.0, 1.0)) * 0.31830989);
    outColor = vec4(texture(uNebula, uv).rgb, 1.0);
}
)";

const char* kStarVs = R"(#version 330 core
layout(location = 0) in vec4 aStar;   // direction xyz, brightness w
layout(location = 1) in vec4 aLook;   // size, phase, tint, twinkle speed
uniform mat4 uViewRot;
uniform mat4 uProj;
uniform float uTime;
uniform float uPixelScale;
out vec3 vColor;
void main() {
    vec4 p = uProj * (uViewRot * vec4(aStar.xyz, 0.0) + vec4(0.0, 0.0, 0.0, 1.0));
    gl_Position = p.xyww;  // at infinity
    float tw = 0.75 + 0.25 * sin(uTime * aLook.w + aLook.y);
    vec3 tint = mix(vec3(0.75, 0.85, 1.0), vec3(1.0, 0.92, 0.8), aLook.z);
    vColor = tint * aStar.w * tw;
    gl_PointSize = aLook.x * uPixelScale;
}
)";

const char* kStarFs = R"(#version 330 core
in vec3 vColor;
out vec4 outColor;
void main() {
    vec2 d = gl_PointCoord * 2.0 - 1.0;
    float a = clamp(1.0 - dot(d, d), 0.0, 1.0);
    outColor = vec4(vColor * a * a, 1.0);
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
    stars_.build(log, "stars", kStarVs, kStarFs);
    glGenVertexArrays(1, &emptyVao_);
    // A fixed seed: the same sky every run, so screenshots compare.
    std::uint32_t s = 12345u;
    auto rnd = [&s]() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<float> data;
    data.reserve((kFaintStars + kBrightStars) * 8);
    for (int i = 0; i < kFaintStars + kBrightStars; ++i) {
        const bool bright = i >= kFaintStars;
        const float z = rnd() * 2.f - 1.f, a = rnd() * 2.f * std::numbers::pi_v<float>;
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        const float b = bright ? 0.9f + rnd() * 1.6f : 0.08f + rnd() * rnd() * 0.5f;
        const float size = bright ? 2.5f + rnd() * 2.f : 1.2f + rnd() * 1.3f;
        data.insert(data.end(), {r * std::cos(a), z, r * std::sin(a), b, size, rnd() * 6.28f, rnd(), 0.8f + rnd() * 2.5f});
    }
    glGenVertexArrays(1, &starVao_);
    glGenBuffers(1, &starVbo_);
    glBindVertexArray(starVao_);
    glBindBuffer(GL_ARRAY_BUFFER, starVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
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
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, nebulaTex_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    stars_.use();
    stars_.set("uViewRot", rot);
    stars_.set("uProj", projection);
    stars_.set("uTime", time);
    stars_.set("uPixelScale", pixelScale);
    glBindVertexArray(starVao_);
    glDrawArrays(GL_POINTS, 0, kFaintStars + kBrightStars);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return 2;
}

}  // namespace quellix::platform
