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
float hash(vec3 p) { p = fract(p * 0.3183099 + 0.1); p *= 17.0; return fract(p.x * p.y * p.z * (p.x + p.y + p.z)); }
float noise(vec3 x) {
    vec3 i = floor(x); vec3 f = fract(x); f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1,0,0)), f.x), mix(hash(i + vec3(0,1,0)), hash(i + vec3(1,1,0)), f.x), f.y),
               mix(mix(hash(i + vec3(0,0,1)), hash(i + vec3(1,0,1)), f.x), mix(hash(i + vec3(0,1,1)), hash(i + vec3(1,1,1)), f.x), f.y), f.z);
}
vec3 toLinear(vec3 c) { return pow(c, vec3(2.2)); }
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    vec3 base = toLinear(vec3(4.0, 6.0, 15.0) / 255.0);
    // Brighter towards the horizon, dark overhead and below.
    float horizon = 1.0 - abs(dir.y);
    horizon = horizon * horizon * horizon;
    float n = noise(dir * 2.3) * 0.6 + noise(dir * 5.1 + 7.0) * 0.3 + noise(dir * 11.0 + 3.0) * 0.1;
    float cloud = smoothstep(0.35, 0.85, n) * (0.35 + 0.65 * horizon);
    vec3 violet = toLinear(vec3(0.16, 0.10, 0.30));
    vec3 blue = toLinear(vec3(0.06, 0.10, 0.24));
    vec3 neb = mix(blue, violet, noise(dir * 1.7 + 11.0));
    outColor = vec4(base + neb * cloud * 0.55 + blue * horizon * 0.12, 1.0);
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

}  // namespace

GlSky::GlSky(Log& log) {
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
}

int GlSky::draw(const Mat4& view, const Mat4& projection, float time, float pixelScale) {
    Mat4 rot = view;
    rot[3] = Vec4(0.f, 0.f, 0.f, 1.f);  // the sky is infinitely far: no translation
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    nebula_.use();
    nebula_.set("uInvViewProj", glm::inverse(projection * rot));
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
