/*
 * Turns the world's cameras, lights, meshes, particles, lines and UI into pictures through OpenGL.
 * prepare() gathers everything into flat float arrays and lists of batches, built once for the
 * primary view; submit() uploads the arrays and draws them for each view, so prepare() has to run
 * first. Within a view the order is sky, opaque and translucent meshes, lines, particles, then the
 * composite and the UI over it. The float arrays and the shader inputs describe the same layouts,
 * so a change to one needs the same change in the other. Colors are lit in linear light and
 * blended premultiplied, while the UI stays in display space.
 */
#include "platform/desktop/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/desktop/GlPostProcess.h"
#include "platform/desktop/GlSky.h"
#include "platform/desktop/GlTextureCache.h"
#include "platform/desktop/GlUiAtlas.h"
#include "platform/scene/Light.h"
#include "platform/scene/LineRenderer.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/desktop/PngWriter.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/TextMetrics.h"
#include "platform/scene/UIText.h"

namespace quellix::platform {

namespace {

// --- shaders ------------------------------------------------------------------------------

// The per-instance inputs of meshes and sphere impostors (one instance buffer layout).
const char* kInstanceInputs = R"(
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iParams;
layout(location = 10) in vec3 iN0;   // normal matrix columns (inverse transpose of the model's 3x3)
layout(location = 11) in vec3 iN1;
layout(location = 12) in vec3 iN2;
uniform mat4 uViewProj;
)";

// The instance columns are put together into the model matrix here, and the normal matrix arrives
// ready made. Color, emission and parameters are flat because they are the same for the whole
// object, while position, normal and uv are interpolated.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vEmission;   // rgb, and the share of fog
flat out vec4 vParams;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iN0, iN1, iN2) * aNormal;
    vUv = aUv;
    vColor = iColor;        // linear already
    vEmission = iEmission;
    vParams = iParams;
    gl_Position = uViewProj * w;
}
)";

// Shared by meshes and sphere impostors: the glossy look. Returns premultiplied
// color and alpha for the given mode (0 lit, 1 unlit, 2 glass, 3 additive). A software
// rasterizer runs both sides of a branch on a uniform, so a sphere's glass shell (a second
// shading) and its texture lookups are constants of their own programs instead
// (GLASS_ONLY, TEXTURED); the cheap modes share one.
const char* kLighting = R"(
uniform vec3 uEye;
uniform vec3 uLightDir[3];    // towards the light
uniform vec3 uLightColor[3];
uniform vec3 uAmbient;
uniform int uMode;
vec4 shade(vec3 base, float alpha, vec3 emission, vec3 n, vec3 world, vec4 params) {
    if (uMode == 1) return vec4(base + emission, 1.0);
    if (uMode == 3) return vec4((base + emission) * alpha, 0.0);
    vec3 v = normalize(uEye - world);
    float gloss = params.x;
    vec3 diffuse = uAmbient;
    vec3 specular = vec3(0.0);
    float shininess = mix(8.0, 90.0, gloss);
    for (int i = 0; i < 3; ++i) {
        float nl = max(dot(n, uLightDir[i]), 0.0);
        diffuse += uLightColor[i] * nl;
        vec3 h = normalize(uLightDir[i] + v);
        specular += uLightColor[i] * pow(max(dot(n, h), 0.0), shininess) * gloss * 0.55 * step(0.0, nl);
    }
    // Clamped: a normal a hair longer than 1 must not make pow() of a negative (NaN).
    float fresnel = pow(clamp(1.0 - dot(n, v), 0.0, 1.0), params.z);
    // The rim is a lighter tint of the surface's own color, so each color keeps its identity.
    vec3 rim = mix(base, vec3(1.0), 0.35) * params.y * fresnel;
    vec3 c = base * diffuse + specular + rim + emission;
    if (uMode == 2) {
        float a = clamp(alpha + fresnel * 0.45 * params.y, 0.0, 1.0);
        return vec4(c * a, a);
    }
    return vec4(c, 1.0);
}
// The camera's depth haze over a shaded (premultiplied) color: towards the fog color by
// distance, scaled by the surface's coverage, so a glass shell hazes as much as it shows
// and an additive glow simply fades. `weight` is the material's share (0 = never hazed).
uniform vec4 uFog;        // linear color, and 1 = on
uniform vec2 uFogRange;   // start, end (distance from the eye)
vec4 fogged(vec4 c, vec3 world, float weight) {
    float d = length(world - uEye);
    float f = uFog.a * weight * clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    return vec4(mix(c.rgb, uFog.rgb * c.a, f), c.a);
}
)";

// Glass and additive meshes are drawn with culling off, so their inner side shows; its normal is
// turned round to be lit as a surface facing the eye. An object without maps has a white texture
// bound, which leaves the colors as they are.
const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in vec4 vParams;   // glossiness, rim strength, rim power, facing map scale
out vec4 outColor;
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
void main() {
    vec4 tex = texture(uMainTex, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 c = shade(vColor.rgb * tex.rgb, vColor.a * tex.a, vEmission.rgb * texture(uEmissionMap, vUv).rgb, n, vWorld, vParams);
    outColor = fogged(c, vWorld, vEmission.a);
}
)";

// Spheres as ray-traced quads: a sphere costs two triangles instead of hundreds, which is
// what keeps a long chain cheap on software GL, and its outline is perfectly round. The
// ray is traced in the object's own frame, where every sphere is the radius-0.5 ball, so
// squashed and stretched ones (ellipsoids) come out right too.
const char* kImpostorVs = R"(
layout(location = 0) in vec3 aPos;     // quad corner, -0.5 .. 0.5
uniform vec3 uEye;
out vec3 vWorld;
flat out vec3 vCenter;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec4 vParams;
flat out mat3 vToObject;   // world directions into the object's frame
flat out mat3 vNormal;     // object normals into the world
void main() {
    vec3 c = iM3.xyz;
    // The quad covers the ball that holds the whole ellipsoid.
    float r = 0.5 * max(length(iM0.xyz), max(length(iM1.xyz), length(iM2.xyz)));
    vec3 toEye = uEye - c;
    float d = max(length(toEye), 1e-4);
    vec3 f = toEye / d;
    vec3 up = abs(f.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 right = normalize(cross(up, f));
    up = cross(f, right);
    // Big enough that the quad through the centre covers the sphere's silhouette cone.
    float k = d > r * 1.01 ? d / sqrt(d * d - r * r) : 8.0;
    vec3 w = c + (right * aPos.x + up * aPos.y) * (2.0 * r * k * 1.03);
    vWorld = w;
    vCenter = c;
    vColor = iColor;
    vEmission = iEmission;
    vParams = iParams;
    vNormal = mat3(iN0, iN1, iN2);
    vToObject = transpose(vNormal);   // the inverse of the model's 3x3
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The hit solves |o + od t| = 0.5, a quadratic in t. With the eye 2 units from an unscaled ball,
// looking at its centre, a = 1, b = -2 and disc = 4 - 3.75 = 0.25, so root = 0.5 and t = 1.5,
// which is half a unit before the centre. The depth is written from that hit, not from the flat
// quad, so balls cut into each other and into meshes along their true surface. A negative disc
// means the ray misses.
const char* kImpostorFs = R"(
in vec3 vWorld;
flat in vec3 vCenter;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in vec4 vParams;
flat in mat3 vToObject;
flat in mat3 vNormal;
out vec4 outColor;
uniform mat4 uViewProj;
uniform int uCoverage;   // 1 = the alpha goes to multisample coverage (smooth outline)
const int kTextured = TEXTURED;   // 1 = surface and emission maps in MeshData::sphere's uv layout
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
void main() {
    vec3 rd = normalize(vWorld - uEye);
    // eye + rd t in the object's frame is o + od t, with the same t.
    vec3 o = vToObject * (uEye - vCenter);
    vec3 od = vToObject * rd;
    float a = dot(od, od);
    float b = dot(od, o);
    float disc = b * b - a * (dot(o, o) - 0.25);
    // Distance to the outline in pixels, from how fast disc changes across the screen.
    float edge = disc / max(fwidth(disc), 1e-12);
    float cover = clamp(edge + 0.5, 0.0, 1.0);
    if (cover <= (uCoverage == 1 ? 0.0 : 0.5)) discard;
    float root = sqrt(max(disc, 0.0));
    float t = (-b - root) / a;
    vec3 hit = uEye + rd * t;
    vec3 p = o + od * t;   // the hit on the radius-0.5 ball
    vec3 n = normalize(vNormal * p);
    vec4 clip = uViewProj * vec4(hit, 1.0);
    gl_FragDepth = clamp(clip.z / clip.w * 0.5 + 0.5, 0.0, 1.0);
    vec3 base = vColor.rgb;
    float alpha = vColor.a;
    vec3 emission = vEmission.rgb;
    if (kTextured == 1) {
        // The hit read the way the sphere mesh lays out its uvs (u around from +x towards
        // +z, v from the north pole down).
        vec3 q = normalize(p);
        float u = atan(q.z, q.x) * 0.15915494;
        float v = acos(clamp(q.y, -1.0, 1.0)) * 0.31830989;
        float ua = fract(u);
        // Each u jumps by one at its own seam; the slope of the other one is the true one
        // there, so the seam does not fetch the smallest mip level.
        float ax = dFdx(ua), bx = dFdx(u), ay = dFdy(ua), by = dFdy(u);
        vec2 uv = vec2(ua, v);
        vec2 gx = vec2(abs(ax) < abs(bx) ? ax : bx, dFdx(v));
        vec2 gy = vec2(abs(ay) < abs(by) ? ay : by, dFdy(v));
        // A facing map (params.w, "_FacingMap" = its scale) is printed on the side that
        // faces the eye, upright, whatever the sphere's turn: the map's middle at the point
        // nearest the eye, its edges `scale` of the radius out (marks that must be read).
        // It is a decal of marks (below), not a surface texture.
        vec3 fe = normalize(uEye - vCenter);
        vec3 fu = abs(fe.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
        vec3 fr = normalize(cross(fu, fe));
        fu = cross(fe, fr);
        vec2 uvFacing = vec2(0.5 - 0.5 * dot(n, fr) / max(vParams.w, 1e-3), 0.5 - 0.5 * dot(n, fu) / max(vParams.w, 1e-3));
        vec2 fgx = dFdx(uvFacing), fgy = dFdy(uvFacing);
        if (vParams.w > 0.0) {
            uv = uvFacing;
            gx = fgx;
            gy = fgy;
        }
        vec4 tex = textureGrad(uMainTex, uv, gx, gy);
        if (vParams.w > 0.0) {
            // A facing map is a decal of marks: where it is dark a mark is drawn, in the
            // ink that stands out from this surface (dark on a light color, light and
            // glowing on a dark one), so the marks read in any color and in grayscale.
            float ink = 1.0 - tex.r;
            bool light = dot(base, vec3(0.2126, 0.7152, 0.0722)) > 0.3;
            vec3 inkColor = light ? base * 0.12 : mix(base, vec3(1.0), 0.75);
            base = mix(base, inkColor, ink);
            emission = mix(emission, light ? vec3(0.0) : inkColor * 0.35, ink);
        } else {
            base *= tex.rgb;
            alpha *= tex.a;
            emission *= textureGrad(uEmissionMap, uv, gx, gy).rgb;
        }
    }
    vec4 c = shade(base, alpha, emission, n, hit, vParams);
    if (GLASS_ONLY == 1) {
        // A glass shell shows its far side through the near one, as the mesh does.
        float t2 = (-b + root) / a;
        vec3 hit2 = uEye + rd * t2;
        vec4 back = shade(base, alpha, emission, -normalize(vNormal * (o + od * t2)), hit2, vParams);
        c += back * (1.0 - c.a);
    }
    c = fogged(c, hit, vEmission.a);
    if (uMode == 0 || uMode == 1) c.a = uCoverage == 1 ? cover : 1.0;
    else c *= cover;
    outColor = c;
}
)";

const char* kSpriteVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;      // -0.5 .. 0.5
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iVelStretch;
layout(location = 4) in vec4 iFlags;       // additive
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uEye;
out vec2 vUv;
flat out vec4 vColor;
flat out float vAdditive;
void main() {
    vec3 p = iPosSize.xyz;
    float s = iPosSize.w;
    vec3 right = uCamRight, up = uCamUp;
    float len = s;
    vec3 vel = iVelStretch.xyz;
    if (iVelStretch.w > 0.0 && dot(vel, vel) > 1e-8) {
        // Streak: long side along the velocity as seen from the eye.
        vec3 toEye = normalize(uEye - p);
        vec3 axis = vel - toEye * dot(vel, toEye);
        if (dot(axis, axis) > 1e-10) {
            right = normalize(axis);
            up = normalize(cross(toEye, right));
            len = s + length(vel) * iVelStretch.w;
        }
    }
    vec3 w = p + right * aCorner.x * len + up * aCorner.y * s;
    vUv = aCorner + 0.5;
    vColor = vec4(pow(max(iColor.rgb, vec3(0.0)), vec3(2.2)), iColor.a);
    vAdditive = iFlags.x;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// With the blend function GL_ONE, GL_ONE_MINUS_SRC_ALPHA, an ordinary sprite of alpha 0.25 keeps
// 0.75 of what is behind it, while an additive one writes alpha 0 and keeps all of it.
const char* kSpriteFs = R"(#version 330 core
in vec2 vUv;
flat in vec4 vColor;
flat in float vAdditive;
out vec4 outColor;
uniform sampler2D uTex;
void main() {
    vec4 t = texture(uTex, vUv);
    float a = vColor.a * t.a;
    // Premultiplied: additive glow writes no alpha, so one blend mode serves both.
    outColor = vec4(vColor.rgb * t.rgb * a, vAdditive > 0.5 ? 0.0 : a);
}
)";

// Positions are in world space already, since buildLines applies the line's model matrix on the
// CPU. The color is interpolated, not flat, because the two ends of a segment can differ.
const char* kLineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aUvAdd;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
flat out float vAdditive;
void main() {
    vUv = aUvAdd.xy;
    vColor = vec4(pow(max(aColor.rgb, vec3(0.0)), vec3(2.2)), aColor.a);
    vAdditive = aUvAdd.z;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Premultiplied in the same way as the sprites, so lines and particles are drawn under one blend
// state.
const char* kLineFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in float vAdditive;
out vec4 outColor;
uniform sampler2D uTex;
void main() {
    vec4 t = texture(uTex, vUv);
    float a = vColor.a * t.a;
    outColor = vec4(vColor.rgb * t.rgb * a, vAdditive > 0.5 ? 0.0 : a);
}
)";

// The quad is spanned from its origin by two world-space edge vectors, so a tilted or scaled panel
// needs no matrix of its own. vLocal is the position in the panel's own units, measured from the
// lower left corner, which the fragment shader needs for rounded corners. The mode and the raw
// flag travel in the spare w of the origin and the x axis.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;   // 0 .. 1
layout(location = 1) in vec4 iOrigin;   // xyz, mode
layout(location = 2) in vec4 iAxisX;    // xyz, raw
layout(location = 3) in vec4 iAxisY;
layout(location = 4) in vec4 iUv;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEdge;
layout(location = 7) in vec4 iParams;   // size x, size y, corner radius, edge width
uniform mat4 uViewProj;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;
flat out vec4 vEdge;
flat out vec4 vParams;
flat out vec2 vMode;
void main() {
    vec3 w = iOrigin.xyz + iAxisX.xyz * aCorner.x + iAxisY.xyz * aCorner.y;
    // Image rows run top to bottom; the quad's y runs bottom to top.
    vUv = vec2(mix(iUv.x, iUv.z, aCorner.x), mix(iUv.w, iUv.y, aCorner.y));
    vLocal = aCorner * iParams.xy;
    vColor = iColor;
    vEdge = iEdge;
    vParams = iParams;
    vMode = vec2(iOrigin.w, iAxisX.w);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// roundedBox gives the distance to the outline, negative inside. At the centre of a 100 by 40 box
// with radius 10, q is (-40, -10), so the result is -10 - 10 = -20, the way to the nearest side.
// The corner radius is limited to half the shorter side, beyond which the shape would break. In
// the border, the line falls from 1 at the outline to 0 one edge width inside, and the glow takes
// over where it is the stronger.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vEdge;
flat in vec4 vParams;
flat in vec2 vMode;
out vec4 outColor;
uniform sampler2D uAtlas;
uniform sampler2D uTex;
float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// Coverage of the rounded rectangle (1 inside, 0 outside, one pixel of smoothing).
float roundedCover() {
    vec2 halfSize = vParams.xy * 0.5;
    float r = min(vParams.z, min(halfSize.x, halfSize.y));
    float d = roundedBox(vLocal - halfSize, halfSize, r);
    return clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
}
void main() {
    int mode = int(vMode.x + 0.5);
    // Pictures and sprite shapes keep their rounded corners too; text has radius 0.
    float corner = (mode != 2 && vParams.z > 0.0) ? roundedCover() : 1.0;
    if (mode == 0) {           // atlas: text and sprite shapes, tinted
        float a = vColor.a * texture(uAtlas, vUv).r * corner;
        outColor = vec4(vColor.rgb * a, a);
    } else if (mode == 1) {    // a picture of its own
        vec4 t = texture(uTex, vUv);
        // Textures are stored as sRGB and sampled as linear light; the UI is drawn in
        // display (gamma) space, so turn the sample back.
        t.rgb = pow(t.rgb, vec3(1.0 / 2.2));
        vec3 rgb = vMode.y > 0.5 ? t.rgb : t.rgb * vColor.rgb;
        float a = vColor.a * t.a * corner;
        outColor = vec4(rgb * a, a);
    } else {                   // rounded rectangle, with an edge glow for panels
        vec2 halfSize = vParams.xy * 0.5;
        float r = min(vParams.z, min(halfSize.x, halfSize.y));
        float d = roundedBox(vLocal - halfSize, halfSize, r);
        float aa = max(fwidth(d), 1e-4);
        float fill = clamp(0.5 - d / aa, 0.0, 1.0);
        float ew = max(vParams.w, 1e-4);
        // A bright line at the border and a faint glow fading inwards from it.
        float line = clamp(1.0 + d / ew, 0.0, 1.0);
        float edge = vEdge.a * max(line * line, 0.35 * exp(d / (ew * 5.0)));
        vec3 rgb = mix(vColor.rgb, vEdge.rgb, edge);
        float a = fill * max(vColor.a, edge);
        outColor = vec4(rgb * a, a);
    }
}
)";

// The comfort vignette: a dark ring closing in from the picture's edge as uAmount goes to
// 1, soft on its inside, over everything (the UI too) so nothing moves at the edge of sight.
const char* kVignetteVs = R"(#version 330 core
out vec2 vPos;
void main() {
    // One triangle over the whole picture, from the vertex number alone.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vPos = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// r is 1 at the middle of each side and about 1.41 in the corners, so with amount 0 the ring
// begins at 1.45, off the picture. At 0.5 it begins at 0.95, and its darkness is held to 0.75;
// full black is possible from an amount of two thirds up.
const char* kVignetteFs = R"(#version 330 core
in vec2 vPos;
out vec4 outColor;
uniform float uAmount;
void main() {
    float r = length(vPos);
    // Fully open at 0; at 1 the view is clear out to about half way and black past 0.95.
    float inner = mix(1.45, 0.45, uAmount);
    float a = smoothstep(inner, inner + 0.5, r) * min(uAmount * 1.5, 1.0);
    outColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Uses a plain 2.2 power for the sRGB curve, so 0.5 becomes about 0.22. Negative channels are
// raised to 0 first because pow() of a negative gives NaN here; values above 1 are kept, so a
// color can be brighter than white. Alpha is dropped, and callers that need it add it back
// unconverted.
Vec3 linear(const Color& c) {
    return Vec3(std::pow(std::max(c.r, 0.f), 2.2f), std::pow(std::max(c.g, 0.f), 2.2f), std::pow(std::max(c.b, 0.f), 2.2f));
}

void push(std::vector<float>& out, const Vec4& v) { out.insert(out.end(), {v.x, v.y, v.z, v.w}); }

// Depth along the viewing direction, not the straight distance; points behind the eye come out
// negative. The third row of the view's rotation is its z axis in world space, and the view looks
// down -z, hence the minus.
float distanceAlong(const RenderView& v, const Vec3& p) {
    const Vec3 fwd = -Vec3(v.view[0][2], v.view[1][2], v.view[2][2]);
    return glm::dot(p - v.eye, fwd);
}

// Starts at the parent, so a panel does not count as lying inside itself, while a panel nested in
// another one does.
GameObject* enclosingPanel(const GameObject& o) {
    for (GameObject* p = o.parent(); p; p = p->parent())
        if (p->getComponent<UIPanel>()) return p;
    return nullptr;
}

// The height is kept at 1 or more so the aspect never divides by zero. fieldOfView is stored in
// degrees, and buildMeshes and buildUi combine half of it with the view's height to turn world
// sizes into pixels, so it has to stay the vertical angle.
RenderView viewOf(const Camera& c, int w, int h) {
    const float aspect = static_cast<float>(w) / static_cast<float>(std::max(h, 1));
    RenderView v;
    v.view = c.viewMatrix();
    v.projection = c.projectionMatrix(aspect);
    v.eye = c.transform().position();
    v.fieldOfView = glm::degrees(2.f * std::atan(c.tanHalfFov(aspect)));
    v.width = w;
    v.height = h;
    v.clearColor = c.clearColor;
    v.sky = c.drawSky;
    v.fog = c.fog.enabled;
    v.fogColor = c.fog.color;
    v.fogStart = c.fog.start;
    v.fogEnd = c.fog.end;
    return v;
}

// A flat view stretches a ball away from its centre the further off-axis it sits (by
// about 1/cos of the angle: a fifth at 35 degrees). This gives the model matrix that
// draws the object as the camera would see it looking straight at it, moved to where its
// centre really shows. In view space: turn the object about the eye onto the view's axis,
// then shear along that axis back towards its own direction; a shear x += k z is a plain
// sideways shift on screen for every point, so the outline stays the round one. Depth
// keeps the object's true distance.
Mat4 seenStraightOn(const Mat4& view, const Mat4& model) {
    // The object's centre in view space, where the eye is the origin.
    const Vec3 c = Vec3(view * Vec4(Vec3(model[3]), 1.f));
    const float len = glm::length(c);
    // At the eye or beside it (never on screen): nothing to straighten.
    if (len < 1e-4f || std::fabs(c.z) < 1e-3f * len) return model;
    const Vec3 from = c / len;
    // The half of the axis on the object's own side, so an object behind the eye is not swung
    // round to the front.
    const Vec3 to(0.f, 0.f, c.z < 0.f ? -1.f : 1.f);
    const Vec3 axis = glm::cross(from, to);
    const float s = glm::length(axis);
    Mat4 turn(1.f);
    // atan2 of the sine and the cosine gives the angle, and axis / s is the unit axis. When s is
    // nearly 0 the object is on the axis already, and dividing by it would blow up.
    if (s > 1e-7f) turn = glm::rotate(Mat4(1.f), std::atan2(s, glm::dot(from, to)), axis / s);
    Mat4 shear(1.f);
    // For a centre at (3, 0, -4) the turn puts it at (0, 0, -5). The factor is 3 / -4 = -0.75, so
    // x becomes -0.75 * -5 = 3.75, and 3.75 / 5 is the same place on screen as 3 / 4.
    shear[2][0] = c.x / c.z;
    shear[2][1] = c.y / c.z;
    // Read from right to left: into view space, turn, shear, and back to the world. The result is
    // an ordinary model matrix, so the shaders need no special case.
    return glm::inverse(view) * shear * turn * view * model;
}

// Floats per record in the upload arrays: a sprite is four vec4, a line vertex 3 + 4 + 3 floats, a
// UI quad seven vec4. Counts, offsets and strides are all derived from these, so they must change
// together with the pushes and the shader inputs.
constexpr int kSpriteFloats = 16;
constexpr int kLineFloats = 10;
constexpr int kUiFloats = 28;

}  // namespace

GlRenderer::GlRenderer(Log& log) : log_(log) {}

// Without a finished init() there is nothing to delete here. The GL context must still be current,
// since these calls and the destructors of the member programs use it.
GlRenderer::~GlRenderer() {
    if (!ready_) return;
    posts_.clear();
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// Needs a current GL context. A call after a successful one returns true and changes nothing, so
// the first sample count stays. When a program fails to build, ready_ stays false and prepare()
// and submit() do nothing.
bool GlRenderer::init(int msaa) {
    if (ready_) return true;
    msaa_ = msaa;
    // The common surfaces now, so a driver that cannot build them fails here; the
    // other modes when first drawn.
    bool ok = surfaceProgram(false, 0, false) && surfaceProgram(true, 0, false);
    // The build stands to the left of the && so it runs even after an earlier failure, and one
    // start logs the errors of these programs together.
    ok = spriteProgram_.build(log_, "particles", kSpriteVs, kSpriteFs) && ok;
    ok = lineProgram_.build(log_, "lines", kLineVs, kLineFs) && ok;
    ok = uiProgram_.build(log_, "ui", kUiVs, kUiFs) && ok;
    // A core profile context draws nothing without a vertex array bound, even when the shader
    // reads no attributes, as the vignette's does not.
    glGenVertexArrays(1, &emptyVao_);
    if (!ok) {
        log_.write("Renderer: the shaders did not build; nothing will be drawn");
        return false;
    }
    textures_ = std::make_unique<GlTextureCache>(log_);
    atlas_ = std::make_unique<GlUiAtlas>(log_);
    sky_ = std::make_unique<GlSky>(log_);
    glGenBuffers(1, &instanceVbo_);

    // Sprites: one quad, per-instance data from spriteVbo_.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // A divisor of 1 makes these attributes advance once per quad instead of once per corner.
    // Their pointers are left unset here because drawView aims them at the start of each batch.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribDivisor(1 + i, 1);
    }

    // UI: the 0..1 quad, per-instance data from uiVbo_.
    const float unit[] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    unsigned unitVbo = 0;
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &unitVbo);
    glBindBuffer(GL_ARRAY_BUFFER, unitVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof unit, unit, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Seven vec4 per quad, as in kUiVs; drawUi sets their pointers for each batch.
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribDivisor(1 + i, 1);
    }

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    // The three line attributes are interleaved in one buffer, at float offsets 0, 3 and 7. Their
    // pointers can be set once and for all, since glDrawArrays takes the first vertex of a batch
    // itself.
    const auto stride = static_cast<GLsizei>(kLineFloats * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glBindVertexArray(0);

    sphereLow_ = std::make_shared<MeshData>(MeshData::sphere(16, 10));
    torusLow_ = std::make_shared<MeshData>(MeshData::torus(0.5f, 0.1f, 24, 8));
    impostorQuad_ = std::make_shared<MeshData>(MeshData::quad());
    // The per-frame arrays are cleared and not freed, so after the first busy frames they seldom
    // have to grow.
    meshItems_.reserve(1024);
    instances_.reserve(1024 * GlMeshCache::kInstanceFloats);
    sprites_.reserve(4096 * kSpriteFloats);
    ui_.reserve(256 * kUiFloats);
    ready_ = true;
    return true;
}

GlProgram* GlRenderer::surfaceProgram(bool impostor, int mode, bool textured) {
    // Only what is dear per pixel gets a program of its own (each program costs memory
    // and a compile): a sphere's glass shell and its texture lookups. Meshes and the
    // cheap modes share one program and read the mode from a uniform.
    textured = textured && impostor;
    // Only the impostor shader has code for the glass shell; glass meshes go through the shared
    // program with uMode 2.
    const bool glass = impostor && mode == 2;
    auto& slot = surfacePrograms_[impostor ? 1 : 0][glass ? 1 : 0][textured ? 1 : 0];
    if (slot) return slot->valid() ? slot.get() : nullptr;
    // The slot is filled before the build, so a program that fails is compiled and logged once and
    // afterwards answers null at the check above.
    slot = std::make_unique<GlProgram>();
    // #version must come first in a GLSL source, and both defines must come before the code that
    // uses them. kLighting goes ahead of the fragment shaders because it declares shade(),
    // fogged() and uEye.
    const std::string header = std::string("#version 330 core\n#define GLASS_ONLY ") + (glass ? "1" : "0") +
                               "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
    const std::string name = std::string(impostor ? "sphere" : "mesh") + (glass ? " glass" : "") + (textured ? " textured" : "");
    if (impostor) slot->build(log_, name, (header + kInstanceInputs + kImpostorVs).c_str(), (header + kLighting + kImpostorFs).c_str());
    else slot->build(log_, name, (header + kInstanceInputs + kMeshVs).c_str(), (header + kLighting + kMeshFs).c_str());
    return slot->valid() ? slot.get() : nullptr;
}

// A window can report a size of 0, for example while minimised; 1 keeps the aspect ratios and the
// buffers valid.
void GlRenderer::setWindowSize(int width, int height) {
    windowW_ = std::max(width, 1);
    windowH_ = std::max(height, 1);
}

// --- frame ------------------------------------------------------------------------------

void GlRenderer::render(Engine& engine) {
    prepare(engine);
    submit();
    // Comes after submit(), so the numbers include this frame's draw calls and submit time.
    publishStats(engine.renderWorld());
}

// Gathers the whole frame without drawing the scene. The order matters: the white texture, the
// atlas and the lights are ready before anything refers to them, and the list of views is complete
// before the build steps take the primary view from it.
void GlRenderer::prepare(Engine& engine) {
    prepared_ = false;
    if (!ready_) return;
    const auto start = std::chrono::steady_clock::now();
    RenderWorld& world = engine.renderWorld();
    time_ = engine.time().time();
    ++frame_;
    drawCalls_ = 0;
    maxViewCalls_ = 0;
    // Stands in for each missing map. drawMeshes compares against this id to tell plain surfaces
    // from textured ones, so it must be set before buildMeshes.
    white_ = textures_->white(world);
    atlas_->beginFrame(world);
    // About every ten seconds at 60 frames a second. It runs ahead of buildMeshes, which stores
    // pointers to cache entries that drawMeshes follows later in the frame.
    if (frame_ % 600 == 0) meshes_.collectGarbage();
    buildLights(world);

    views_.clear();
    // Cameras that draw into a texture come first in the list, so their pictures are finished
    // before the window or the headset's eyes are drawn.
    for (Camera* c : world.cameras)
        if (!c->targetTexture.empty()) {
            RenderView v = viewOf(*c, std::max(c->targetWidth, 1), std::max(c->targetHeight, 1));
            v.targetTexture = c->targetTexture;
            views_.push_back(v);
        }
    // Views from this index on are the main ones: the headset's eyes, the window, or the bare sky.
    const std::size_t firstMain = views_.size();
    if (viewProvider && viewProvider(engine, views_) && views_.size() > firstMain) {
        // The headset's eyes see through the main camera: they take its haze.
        if (const Camera* main = world.mainCamera())
            for (std::size_t i = firstMain; i < views_.size(); ++i) {
                views_[i].fog = main->fog.enabled;
                views_[i].fogColor = main->fog.color;
                views_[i].fogStart = main->fog.start;
                views_[i].fogEnd = main->fog.end;
            }
    } else {
        // Drops whatever a provider added before it returned false, so the window view is the only
        // main one.
        views_.resize(firstMain);
        if (Camera* main = world.mainCamera()) {
            views_.push_back(viewOf(*main, windowW_, windowH_));
        } else {
            // No camera: the sky alone, from the origin along +z.
            RenderView v;
            // The projection looks down -z, so mirroring z makes this view look along +z.
            v.view = glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f));
            v.projection = glm::perspective(glm::radians(60.f), static_cast<float>(windowW_) / static_cast<float>(windowH_), 0.05f, 3000.f);
            v.width = windowW_;
            v.height = windowH_;
            views_.push_back(v);
        }
    }
    // Each branch above leaves at least one main view, so this index exists. Levels of detail,
    // sorting, ribbon directions and text sizes are worked out for this view alone, and the other
    // views draw the same data.
    const RenderView& primary = views_[firstMain];

    buildMeshes(engine, primary);
    buildParticles(world, primary);
    buildLines(world, primary);
    buildUi(engine, primary);
    stats_.views = static_cast<int>(views_.size());
    stats_.instances = static_cast<int>(meshItems_.size());
    stats_.particles = static_cast<int>(sprites_.size() / kSpriteFloats);
    stats_.textUploads = atlas_->uploadsThisFrame();
    prepared_ = true;
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes the prepared frame and clears the flag, so a second call without a new prepare() draws
// nothing.
void GlRenderer::submit() {
    if (!prepared_) return;
    prepared_ = false;
    const auto start = std::chrono::steady_clock::now();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The storage is given anew each frame instead of being written in place, so the driver need
    // not wait until the GPU has finished with the last frame's data. The batches hold record
    // numbers into these arrays, so each is uploaded whole.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites_.size() * sizeof(float)), sprites_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVerts_.size() * sizeof(float)), lineVerts_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_.size() * sizeof(float)), ui_.data(), GL_STREAM_DRAW);

    // Forgotten before drawing, so readPixels finds only a window picture drawn by this submit.
    windowPost_ = nullptr;
    // The index also picks the set of buffers in posts_, so a view that keeps its place in the
    // list keeps its buffers from frame to frame.
    for (std::size_t i = 0; i < views_.size(); ++i) drawView(views_[i], i);

    lastDrawCalls_ = drawCalls_;
    stats_.drawCalls = drawCalls_;
    stats_.drawCallsMaxView = maxViewCalls_;
    stats_.buildMs = buildMs_;
    stats_.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void GlRenderer::publishStats(RenderWorld& world) const { world.stats = stats_; }

// Fills the three slots the shader always loops over. Lights after the third in the world's list
// are ignored, whatever their strength.
void GlRenderer::buildLights(RenderWorld& world) {
    int n = 0;
    for (Light* l : world.lights) {
        if (n == 3) break;
        // A light shines along its forward direction, but the shader wants the direction towards
        // the light.
        lightDir_[n] = -l->transform().forward();
        lightColor_[n] = linear(l->color) * l->intensity;
        ++n;
    }
    if (n == 0) {
        // Key from above-left of the player (who looks along +z), a little from behind
        // so the faces we see are lit; a cool fill from below; a faint back light.
        lightDir_[0] = glm::normalize(Vec3(-0.55f, 0.75f, -0.4f));
        lightColor_[0] = Vec3(1.f, 0.96f, 0.9f) * 1.2f;
        lightDir_[1] = glm::normalize(Vec3(0.35f, -0.85f, -0.2f));
        lightColor_[1] = Vec3(0.3f, 0.42f, 0.75f) * 0.45f;
        lightDir_[2] = glm::normalize(Vec3(0.4f, 0.2f, 1.f));
        lightColor_[2] = Vec3(0.5f, 0.45f, 0.8f) * 0.25f;
        n = 3;
    }
    // Black lights add nothing; without this the unused slots would keep the values of lights that
    // are gone.
    for (; n < 3; ++n) {
        lightDir_[n] = kUp;
        lightColor_[n] = Vec3(0.f);
    }
    ambient_ = Vec3(0.05f, 0.06f, 0.1f);
}

// Works in two rounds. The first chooses for each renderer what is really drawn (mesh, coarser
// mesh or ray-traced quad), its pass and its stage. Then the list is sorted, and the second round
// writes the instance data in that order, so each batch is one unbroken run of instances.
void GlRenderer::buildMeshes(Engine& engine, const RenderView& v) {
    const Vec3& eye = v.eye;
    RenderWorld& world = engine.renderWorld();
    meshItems_.clear();
    meshSources_.clear();
    batches_.clear();
    instances_.clear();
    const std::shared_ptr<const MeshData> sphere = world.mesh("sphere");
    // A sphere smaller than this on screen (radius in pixels) is drawn with fewer triangles.
    const float lodPixels = 28.f;
    // Pixels that one world unit covers at distance 1; divide by the distance for anything
    // farther. With a height of 1080 and a field of view of 90 degrees it is 540.
    const float pxPerUnitAtOne = static_cast<float>(v.height) * 0.5f / std::tan(glm::radians(v.fieldOfView) * 0.5f);
    // The built-in torus (a ring, a gate) is drawn with a quarter of its triangles while
    // its outer radius is under this many pixels, where the difference does not show.
    const float torusLodPixels = 160.f;
    const std::shared_ptr<const MeshData> torus = world.mesh("torus");
    // Comparing every vertex is dear, so it is done only when the mesh object or its revision
    // changes. The size check comes first, which keeps std::equal from reading past the shorter
    // array.
    if (torus && (torus.get() != torusSeen_ || torus->revision != torusSeenRevision_)) {
        // Content may register a torus of its own under the name; only ours has a coarse twin.
        torusSeen_ = torus.get();
        torusSeenRevision_ = torus->revision;
        const MeshData full = MeshData::torus();
        torusBuiltin_ = torus->vertices.size() == full.vertices.size() &&
                        std::equal(full.vertices.begin(), full.vertices.end(), torus->vertices.begin(),
                                   [](const MeshVertex& a, const MeshVertex& b) { return a.position == b.position; });
    }
    for (MeshRenderer* r : world.meshRenderers) {
        // A mesh of the renderer's own wins over one registered by name.
        std::shared_ptr<const MeshData> data = r->ownMesh() ? r->ownMesh() : world.mesh(r->meshName());
        if (!data) {
            // insert() reports true only the first time, so a missing mesh is one log line per
            // name and not one per frame.
            if (reportedMeshes_.insert(r->meshName()).second)
                log_.write("Renderer: no mesh \"" + r->meshName() + "\" (on \"" + r->gameObject().name() + "\")");
            continue;
        }
        const Material& m = r->material();
        bool impostor = false;
        const GlMeshCache::Entry* e = meshes_.get(data);
        if (!e) continue;
        if (e->unitSphere) {
            const Mat4 mm = r->transform().localToWorld();
            const float sx = glm::length(Vec3(mm[0])), sy = glm::length(Vec3(mm[1])), sz = glm::length(Vec3(mm[2]));
            // The largest radius is 0.5 * largest, so the 0.6 limit below turns the quad off
            // shortly before the eye reaches the surface. For the coarse sphere, take size 1 and
            // 540 pixels per unit: 270 / d drops under 28 pixels at a distance of about 9.6.
            const float d = glm::length(Vec3(mm[3]) - eye);
            // Spheres and ellipsoids seen from outside are ray-traced quads, textured ones
            // too when their uvs are the sphere's own layout; the rest (a camera inside or
            // at one) stay meshes, the built-in one coarser when small on screen.
            const float largest = std::max(sx, std::max(sy, sz));
            const bool plain = m.mainTexture().empty() && m.emissionMap().empty();
            // A body kept round is straightened by an affine map of its own, which the
            // impostor's screen quad does not cover, so it stays a mesh.
            if (d > 0.6f * largest && (plain || e->latLongUvs) && !r->keepRound) impostor = true;
            else if (data == sphere && 0.5f * largest * pxPerUnitAtOne / std::max(d, 1e-3f) < lodPixels) data = sphereLow_;
        } else if (data == torus && torusBuiltin_) {
            const Mat4 mm = r->transform().localToWorld();
            const float largest = std::max(glm::length(Vec3(mm[0])), std::max(glm::length(Vec3(mm[1])), glm::length(Vec3(mm[2]))));
            const float d = glm::length(Vec3(mm[3]) - eye);
            // 0.6 is the ring's 0.5 plus the tube's 0.1, the outer radius of the torus at size 1.
            // At 540 pixels per unit it becomes the coarse one just beyond a distance of 2.
            if (0.6f * largest * pxPerUnitAtOne / std::max(d, 1e-3f) < torusLodPixels) data = torusLow_;
        }
        // The entry fetched above belongs to the original mesh, so it is looked up again for
        // whatever replaced it.
        if (impostor) e = meshes_.get(impostorQuad_);
        else if (data == sphereLow_ || data == torusLow_) e = meshes_.get(data);
        if (!e) continue;
        MeshItem it;
        it.mesh = e;
        it.impostor = impostor;
        // These numbers are sent to the shader as uMode, so they have to match the modes in
        // kLighting. Passes 0 and 1 are opaque, 2 and 3 are blended; the code relies on that split
        // below and in drawMeshes.
        switch (m.kind()) {
            case ShaderKind::Lit: it.pass = 0; break;
            case ShaderKind::Unlit: it.pass = 1; break;
            case ShaderKind::Glass: it.pass = 2; break;
            case ShaderKind::Additive: it.pass = 3; break;
        }
        it.texture = m.mainTexture().empty() ? white_ : textures_->get(world, m.mainTexture());
        it.emissionMap = m.emissionMap().empty() ? white_ : textures_->get(world, m.emissionMap());
        it.order = r->sortingOrder;
        // An opaque object with a positive sorting order is drawn after the underlay stage, so it
        // covers the glass and glow there. Blended objects go either to the underlay or to the
        // last stage.
        if (it.pass <= 1) it.stage = it.order > 0 ? kStageSolidsOver : kStageSolids;
        else it.stage = r->underlay ? kStageUnderlay : kStageTranslucent;
        // Only glass needs sorting by distance, since its result depends on what was blended
        // before it; additive light adds up the same in any order.
        if (it.pass == 2) it.depth = glm::length(r->transform().position() - eye);
        it.source = static_cast<std::uint32_t>(meshSources_.size());
        meshSources_.push_back(r);
        meshItems_.push_back(it);
    }
    // The first keys decide what must be drawn before what, and the later ones bring equal meshes
    // and textures together so they share a draw call. For glass the distance comes before mesh
    // and texture, so correct blending wins over fewer draws. The source index settles ties;
    // std::sort alone could swap equal items from frame to frame and make them flicker.
    std::sort(meshItems_.begin(), meshItems_.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.stage != b.stage) return a.stage < b.stage;
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.order != b.order) return a.order < b.order;
        if (a.pass == 2 && a.depth != b.depth) return a.depth > b.depth;  // far to near
        if (a.impostor != b.impostor) return a.impostor < b.impostor;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.emissionMap != b.emissionMap) return a.emissionMap < b.emissionMap;
        return a.source < b.source;
    });
    for (std::size_t i = 0; i < meshItems_.size(); ++i) {
        const MeshItem& it = meshItems_[i];
        const auto* r = static_cast<const MeshRenderer*>(meshSources_[it.source]);
        const Material& m = r->material();
        // Straightened for the primary view, and the other views draw that same matrix.
        const Mat4 model = r->keepRound ? seenStraightOn(v.view, r->transform().localToWorld()) : r->transform().localToWorld();
        // From here on each instance gets 16 + 4 + 4 + 4 + 9 = 37 floats, in the order of
        // kInstanceInputs. drawMeshes finds a batch by multiplying its first index with
        // kInstanceFloats, so a float too many or too few shifts all later objects.
        for (int c = 0; c < 4; ++c) push(instances_, model[c]);
        // Palette colors are given as sRGB; the shader lights in linear space.
        push(instances_, Vec4(linear(m.color()), m.color().a));
        // Emission needs no alpha, so the fourth value carries the material's share of fog, held
        // between 0 and 1.
        push(instances_, Vec4(linear(m.emission()), std::clamp(m.getFloat("_Fog", 1.f), 0.f, 1.f)));
        const bool glass = m.kind() == ShaderKind::Glass;
        // Glossiness, rim strength, rim power and facing map scale. A value set on the material
        // wins; the defaults make glass glossier, with a stronger and wider rim. A facing map
        // scale of 0 means the textures wrap round the surface as usual.
        push(instances_, Vec4(m.getFloat("_Glossiness", glass ? 0.9f : 0.7f), m.getFloat("_RimStrength", glass ? 0.8f : 0.6f),
                              m.getFloat("_RimPower", glass ? 2.f : 2.5f), m.getFloat("_FacingMap", 0.f)));
        // Once per object here rather than once per vertex in the shader.
        const glm::mat3 nm = glm::inverseTranspose(glm::mat3(model));
        for (int c = 0; c < 3; ++c) instances_.insert(instances_.end(), {nm[c].x, nm[c].y, nm[c].z});
        // Only the last batch can grow, since joining an earlier one would undo the sorting. The
        // sorting order is not compared: instances within a draw are drawn in sequence, so it
        // holds inside a batch too.
        Batch* last = batches_.empty() ? nullptr : &batches_.back();
        if (last && last->mesh == it.mesh && last->texture == it.texture && last->emissionMap == it.emissionMap &&
            last->pass == it.pass && last->stage == it.stage && last->impostor == it.impostor) {
            ++last->count;
        } else {
            batches_.push_back(Batch{it.mesh, it.texture, it.emissionMap, it.pass, it.stage, it.impostor, i, 1});
        }
    }
}

void GlRenderer::buildParticles(RenderWorld& world, const RenderView& v) {
    sprites_.clear();
    spriteBatches_.clear();
    // Group systems by texture so each texture is one draw, whatever the system count.
    auto& order = particleOrder_;
    order.clear();
    for (const ParticleSystem* ps : world.particleSystems)
        if (ps->particleCount() > 0) order.emplace_back(textures_->get(world, ps->texture), ps);
    // A stable sort, so systems that share a texture keep the world's order and do not swap places
    // between frames.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [tex, ps] : order) {
        const std::size_t first = sprites_.size() / kSpriteFloats;
        const Particle* p = ps->particles();
        // Kept round: the same straightening as the system's object gets, applied to the
        // world positions of its particles.
        Mat4 straighten(1.f);
        if (ps->keepRound) {
            const Mat4 model = ps->transform().localToWorld();
            // Undoes the object's own matrix and applies the straightened one instead, as a single
            // matrix that works on positions already in world space.
            straighten = seenStraightOn(v.view, model) * glm::inverse(model);
        }
        for (int i = 0; i < ps->particleCount(); ++i) {
            // t runs from 0 at birth to 1 at the end of life. With an end size factor of 0.5, a
            // particle half way through is drawn at 0.75 of its size.
            const float t = p[i].age / p[i].lifetime;
            const float size = p[i].size * Lerp(1.f, ps->endSizeFactor, t);
            Color c = p[i].color;
            c.a *= Lerp(1.f, ps->endAlpha, t);
            const Vec3 at = ps->keepRound ? Vec3(straighten * Vec4(p[i].position, 1.f)) : p[i].position;
            push(sprites_, Vec4(at, size));
            push(sprites_, c.vec());
            push(sprites_, Vec4(p[i].velocity, ps->stretch));
            // The additive flag is stored per particle, so glowing and ordinary systems with the
            // same texture still share a draw.
            push(sprites_, Vec4(ps->additive ? 1.f : 0.f, 0.f, 0.f, 0.f));
        }
        const std::size_t count = sprites_.size() / kSpriteFloats - first;
        if (!spriteBatches_.empty() && spriteBatches_.back().texture == tex) spriteBatches_.back().count += count;
        else spriteBatches_.push_back(SpriteBatch{tex, first, count});
    }
}

// Turns each polyline into flat ribbons that face the primary view's eye, two triangles a segment,
// all in world space. A line of fewer than two points has no segment and is skipped.
void GlRenderer::buildLines(RenderWorld& world, const RenderView& v) {
    lineVerts_.clear();
    lineBatches_.clear();
    for (const LineRenderer* l : world.lineRenderers) {
        const std::size_t n = l->points.size();
        if (n < 2) continue;
        const unsigned tex = textures_->get(world, l->texture);
        const Mat4 model = l->worldSpace ? Mat4(1.f) : l->transform().localToWorld();
        const std::size_t first = lineVerts_.size() / kLineFloats;
        const float add = l->additive ? 1.f : 0.f;
        auto point = [&](std::size_t i) { return Vec3(model * Vec4(l->points[i], 1.f)); };
        // The end of one segment is the start of the next, so each point goes through the matrix
        // only once.
        Vec3 prev = point(0);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const Vec3 a = prev, b = point(i + 1);
            prev = b;
            // Width and color follow the point's number, not the length covered: with five points
            // the segments begin at 0, 0.25, 0.5 and 0.75, however far apart the points lie.
            const float ta = static_cast<float>(i) / static_cast<float>(n - 1);
            const float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            // Square to both the segment and the line of sight, which turns the ribbon's flat side
            // to the eye. It is zero for two equal points or a segment aimed straight at the eye;
            // such a segment is skipped, as there is no direction to divide out.
            Vec3 side = glm::cross(b - a, v.eye - a);
            const float sl = glm::length(side);
            if (sl < 1e-9f) continue;
            side /= sl;
            const Vec3 sa = side * (Lerp(l->startWidth, l->endWidth, ta) * 0.5f);
            const Vec3 sb = side * (Lerp(l->startWidth, l->endWidth, tb) * 0.5f);
            const Vec4 ca = Lerp(l->startColor.vec(), l->endColor.vec(), ta);
            const Vec4 cb = Lerp(l->startColor.vec(), l->endColor.vec(), tb);
            auto vert = [&](const Vec3& p, const Vec4& c, float across) {
                lineVerts_.insert(lineVerts_.end(), {p.x, p.y, p.z, c.x, c.y, c.z, c.w, 0.5f, across, add});
            };
            // Two triangles over the segment's four corners. The texture runs across the ribbon
            // from 0 to 1, with u fixed at 0.5, so it shapes the soft edges and does not repeat
            // along the line.
            vert(a - sa, ca, 0.f);
            vert(b - sb, cb, 0.f);
            vert(b + sb, cb, 1.f);
            vert(a - sa, ca, 0.f);
            vert(b + sb, cb, 1.f);
            vert(a + sa, ca, 1.f);
        }
        const std::size_t count = lineVerts_.size() / kLineFloats - first;
        // Every segment may have been skipped, and an empty batch would cost a draw call for
        // nothing.
        if (!count) continue;
        // Lines are not sorted by texture, so only neighbours in the world's list share a draw.
        if (!lineBatches_.empty() && lineBatches_.back().texture == tex) lineBatches_.back().count += count;
        else lineBatches_.push_back(SpriteBatch{tex, first, count});
    }
}

// The UI is drawn without a depth test, so the order of the quads in ui_ alone decides what covers
// what. Outermost panels and loose graphics are collected and sorted far to near, then merged into
// one sequence.
void GlRenderer::buildUi(Engine& engine, const RenderView& v) {
    RenderWorld& world = engine.renderWorld();
    ui_.clear();
    uiBatches_.clear();
    panels_.clear();
    auto& loose = looseUi_;
    loose.clear();
    for (UIGraphic* g : world.uiGraphics) {
        // Anything inside a panel, nested panels too, is reached later by addUiTree from the
        // outermost panel; taking it here as well would draw it twice.
        if (enclosingPanel(g->gameObject())) continue;
        if (dynamic_cast<UIPanel*>(g)) {
            panels_.emplace_back(distanceAlong(v, g->transform().position()), &g->gameObject());
        } else if (!g->gameObject().getComponent<UIPanel>()) {
            loose.push_back(g);
        }
    }
    // Far panels first, so nearer ones lie over them; overlays after all of them.
    auto overlay = [](const GameObject* o) {
        const UIPanel* p = o->getComponent<UIPanel>();
        return p && p->overlay;
    };
    std::stable_sort(panels_.begin(), panels_.end(), [&](const auto& a, const auto& b) {
        const bool oa = overlay(a.second), ob = overlay(b.second);
        // If only one of the two is an overlay, a goes first exactly when b is that one.
        if (oa != ob) return ob;
        return a.first > b.first;
    });
    const float tanHalf = std::tan(glm::radians(v.fieldOfView) * 0.5f);
    auto pixelsPerUnit = [&](const GameObject& o) {
        const Mat4 m = o.transform().localToWorld();
        const float unit = glm::length(Vec3(m[0]));
        // Held at 0.1 so a panel at or behind the eye does not ask for endless or negative text
        // sizes.
        const float d = std::max(distanceAlong(v, Vec3(m[3])), 0.1f);
        // For example, 300 pixels per unit has a log2 of 8.23; doubled and rounded that is 16,
        // halved 8, so 256 is used. The next step up is 362.
        const float px = unit * (static_cast<float>(v.height) * 0.5f) / (tanHalf * d);
        // Steps of a half octave, so a moving panel re-renders its texts only now and then.
        return std::exp2(std::round(std::log2(std::max(px, 1e-4f)) * 2.f) * 0.5f);
    };
    // Graphics outside any panel (a pointer dot) take their place among the panels by
    // distance too, so a nearer panel (the fade screen) covers them.
    auto looseDistance = [&](const UIGraphic* g) { return distanceAlong(v, g->transform().position()); };
    std::stable_sort(loose.begin(), loose.end(),
                     [&](const UIGraphic* a, const UIGraphic* b) { return looseDistance(a) > looseDistance(b); });
    // Both lists run far to near, so one index is enough: before each panel come the loose
    // graphics that lie farther away than it.
    std::size_t next = 0;
    for (const auto& [d, obj] : panels_) {
        for (; next < loose.size() && looseDistance(loose[next]) > d; ++next)
            addUiGraphic(engine, *loose[next], v, pixelsPerUnit(loose[next]->gameObject()));
        addUiTree(engine, *obj, v, pixelsPerUnit(*obj));
    }
    // What is left is no farther than any of the panels, so it is drawn over them.
    for (; next < loose.size(); ++next) addUiGraphic(engine, *loose[next], v, pixelsPerUnit(loose[next]->gameObject()));
}

// Adds an object's own graphics before those of its children, so children lie over their parent
// and later siblings over earlier ones. An inactive object takes its whole subtree with it. The
// root panel's pixel scale is handed down unchanged.
void GlRenderer::addUiTree(Engine& engine, GameObject& obj, const RenderView& v, float pxPerUnit) {
    if (!obj.activeInHierarchy()) return;
    for (const auto& c : obj.components())
        if (auto* g = dynamic_cast<UIGraphic*>(c.get()); g && g->isActiveAndEnabled()) addUiGraphic(engine, *g, v, pxPerUnit);
    for (GameObject* ch : obj.children()) addUiTree(engine, *ch, v, pxPerUnit);
}

// Adds at most one quad to ui_. First the graphic's rectangle and look are worked out in its own
// units, then the quad is placed in the world. The early returns leave nothing behind, since the
// pushes and the batch come only at the end.
void GlRenderer::addUiGraphic(Engine& engine, UIGraphic& g, const RenderView& /*v*/, float pxPerUnit) {
    RenderWorld& world = engine.renderWorld();
    const UIRect* rect = g.rect();
    // A graphic with neither a rect nor a panel size gets a 100 by 100 square round its origin.
    Vec2 mn(-50.f), mx(50.f);
    auto* panel = dynamic_cast<UIPanel*>(&g);
    if (rect) {
        mn = rect->min();
        mx = rect->max();
    } else if (panel) {
        mn = -panel->size() * 0.5f;
        mx = panel->size() * 0.5f;
    }
    int mode = 0;
    bool raw = false;
    unsigned texture = 0;
    Vec4 uv(0.f);
    Vec4 edge(0.f);
    float radius = 0.f, edgeWidth = 0.f;
    const GlUiAtlas::Region whiteRegion = atlas_->sprite("white");
    if (panel) {
        // Only the backdrop is left out; addUiTree still visits the panel's children.
        if (!panel->background) return;
        mode = 2;
        uv = whiteRegion.uv;
        edge = panel->edgeColor.vec();
        radius = panel->cornerRadius;
        edgeWidth = panel->edgeWidth;
    } else if (auto* img = dynamic_cast<UIImage*>(&g)) {
        const float fill = Clamp01(img->fillAmount);
        if (fill <= 0.f) return;
        // An image without a texture is a plain tinted box: the atlas's white spot, or the rounded
        // rectangle shader when it has a corner radius.
        if (img->texture().empty()) {
            uv = whiteRegion.uv;
            if (img->cornerRadius > 0.f) {
                mode = 2;
                radius = img->cornerRadius;
            }
        } else if (GlUiAtlas::Region s = atlas_->sprite(img->texture());
                   s.valid && !img->raw && world.isBuiltinTexture(img->texture())) {
            // Built-in shapes come from the atlas, so they keep texture 0 and can share a draw
            // with the text and boxes around them.
            uv = s.uv;
            radius = std::max(img->cornerRadius, 0.f);
        } else {
            // Any other picture is bound as a texture of its own, which begins a new batch unless
            // the quad before it used the same one.
            mode = 1;
            raw = img->raw;
            texture = textures_->get(world, img->texture());
            uv = Vec4(0.f, 0.f, 1.f, 1.f);
            radius = std::max(img->cornerRadius, 0.f);
        }
        // The quad and its uvs are cut by the same share, so the picture is cropped from the right
        // and not squeezed. A fill of 0.25 on a width of 200 shows the left 50 units with the left
        // quarter of the image.
        mx.x = mn.x + (mx.x - mn.x) * fill;
        uv.z = uv.x + (uv.z - uv.x) * fill;
    } else if (auto* text = dynamic_cast<UIText*>(&g)) {
        const float fontSize = text->drawnFontSize();
        if (text->text().empty() || fontSize <= 0.f) return;
        // The text is rasterised at about its size on screen, within 8 to 128 pixels. Font size 24
        // at 1.414 pixels per unit gives 34 pixels; scale is then 34 / 24 = 1.417, and a rect 200
        // wide wraps at 283 pixels.
        const int px = std::clamp(static_cast<int>(std::lround(fontSize * pxPerUnit)), 8, 128);
        const float scale = static_cast<float>(px) / fontSize;  // pixels per panel unit
        const int wrap = text->wrap ? std::max(1, static_cast<int>((mx.x - mn.x) * scale)) : 0;
        const GlUiAtlas::Region r = atlas_->text(*text, px, wrap);
        if (!r.valid) return;
        Vec2 size = r.pixels / scale;
        // The face's hinting at small pixel sizes can break a paragraph into one row more
        // than the layout planned for: drawn a little smaller, it still stays in its rect.
        // (The last row's line gap below its ink may hang out, as the layout allows; a
        // pixel of rounding is let be.)
        if (text->shrinkToFit && rect) {
            const float slack = 1.f / scale;
            const float gap = TextMetrics::lineHeight(fontSize) - fontSize;
            // The worse of the two overflows, as a ratio: 1.1 means a tenth too large. Both sides
            // are divided by it, so the letters keep their proportions.
            const float over = std::max((size.x - slack) / std::max(mx.x - mn.x, 1e-3f),
                                        (size.y - gap - slack) / std::max(mx.y - mn.y, 1e-3f));
            if (over > 1.f) size /= over;
        }
        // The alignment counts through a 3 by 3 grid by rows: 5 gives column 2 and row 1, which is
        // right and middle. The panel's y points up, so the upper row is placed from mx.y.
        const int a = static_cast<int>(text->alignment);
        const int col = a % 3, row = a / 3;  // row 0 = upper
        Vec2 at;
        at.x = col == 0 ? mn.x : (col == 1 ? (mn.x + mx.x - size.x) * 0.5f : mx.x - size.x);
        at.y = row == 0 ? mx.y - size.y : (row == 1 ? (mn.y + mx.y - size.y) * 0.5f : mn.y);
        mn = at;
        mx = at + size;
        uv = r.uv;
    } else {
        return;
    }
    const Mat4 m = g.transform().localToWorld();
    const Vec2 size = mx - mn;
    // The corner is a point, so w = 1 lets the matrix move it; the two edges below are directions,
    // and w = 0 gives them only its rotation and scale.
    const Vec3 origin = Vec3(m * Vec4(mn, 0.f, 1.f));
    const Vec3 ax = Vec3(m * Vec4(size.x, 0.f, 0.f, 0.f));
    const Vec3 ay = Vec3(m * Vec4(0.f, size.y, 0.f, 0.f));
    const std::size_t index = ui_.size() / kUiFloats;
    // Seven vec4 in the order of attributes 1 to 7 in kUiVs.
    push(ui_, Vec4(origin, static_cast<float>(mode)));
    push(ui_, Vec4(ax, raw ? 1.f : 0.f));
    push(ui_, Vec4(ay, 0.f));
    push(ui_, uv);
    push(ui_, g.color().vec());
    push(ui_, edge);
    push(ui_, Vec4(size, radius, edgeWidth));
    // Only the last batch may grow, because joining an earlier one would break the far-to-near
    // order. Atlas quads and rounded boxes both carry texture 0, so a panel with its texts is
    // often a single draw.
    if (!uiBatches_.empty() && uiBatches_.back().texture == texture) ++uiBatches_.back().count;
    else uiBatches_.push_back(UiBatch{texture, index, 1});
}

void GlRenderer::drawView(const RenderView& v, std::size_t index) {
    while (posts_.size() <= index) posts_.push_back(std::make_unique<GlPostProcess>(log_));
    GlPostProcess& post = *posts_[index];
    // Only a view that goes straight to the window is drawn at the reduced scene scale, kept for
    // screenshots and read back; headset and texture views are not.
    const bool window = v.targetTexture.empty() && v.framebuffer == 0;
    // Without buffers this view is skipped and the others still draw.
    if (!post.prepare(v.width, v.height, msaa_, window ? sceneScale : 1.f)) return;
    const int before = drawCalls_;
    // The count really in use, which can differ from the requested msaa_. drawMeshes decides by it
    // whether coverage can smooth the outlines of spheres.
    viewSamples_ = post.samples();
    const Vec3 clear = linear(v.clearColor);
    post.beginScene(Vec4(clear, 1.f));
    if (v.sky) draw(sky_->draw(v.view, v.projection, static_cast<float>(time_), static_cast<float>(post.sceneHeight()) / 720.f));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Our view mirrors z (see Camera::viewMatrix), so outward faces arrive clockwise.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawMeshes(v, kStageSolids);
    // Blending for premultiplied colors. The depth test stays on, so solids still hide what is
    // behind them, but depth is not written, so one translucent surface never cuts away another.
    // Culling is off to show the inner sides.
    auto translucent = [] {
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    };
    translucent();
    drawMeshes(v, kStageUnderlay);
    // Back to the opaque state for the solids that lie over the underlay; they must write depth
    // again so the last stage is hidden behind them.
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawMeshes(v, kStageSolidsOver);
    translucent();
    drawMeshes(v, kStageTranslucent);

    const Mat4 viewProj = v.projection * v.view;
    glActiveTexture(GL_TEXTURE0);
    // Lines and sprites follow the translucent meshes under the same blend and depth state, which
    // fits because their shaders write premultiplied colors too.
    if (!lineBatches_.empty()) {
        lineProgram_.use();
        lineProgram_.set("uViewProj", viewProj);
        lineProgram_.set("uTex", 0);
        glBindVertexArray(lineVao_);
        for (const SpriteBatch& b : lineBatches_) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            draw();
        }
    }
    if (!spriteBatches_.empty()) {
        spriteProgram_.use();
        spriteProgram_.set("uViewProj", viewProj);
        // The first two rows of the view's rotation are the camera's right and up directions in
        // world space.
        spriteProgram_.set("uCamRight", Vec3(v.view[0][0], v.view[1][0], v.view[2][0]));
        spriteProgram_.set("uCamUp", Vec3(v.view[0][1], v.view[1][1], v.view[2][1]));
        spriteProgram_.set("uEye", v.eye);
        spriteProgram_.set("uTex", 0);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
        const auto stride = static_cast<GLsizei>(kSpriteFloats * sizeof(float));
        for (const SpriteBatch& b : spriteBatches_) {
            // The batch's start is put into the attribute pointers, because this kind of draw
            // always counts its instances from 0. For first = 100 the third attribute begins at
            // (1600 + 8) * 4 = 6432 bytes.
            for (GLuint i = 0; i < 4; ++i)
                glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>((b.first * kSpriteFloats + i * 4) * sizeof(float)));
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
            draw();
        }
    }
    // Depth writes must be on again before the next view begins, since glClear leaves the depth
    // buffer alone while they are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // A picture that must outlive the frame goes through our own final buffer; the
    // window's goes straight to it, saving a full-screen copy.
    const bool viaFinal = !v.targetTexture.empty() || (window && keepFrames);
    // composite() leaves its destination bound, and the UI and the vignette below draw into it
    // without binding anything themselves.
    draw(post.composite(viaFinal ? post.finalFramebuffer() : v.framebuffer, v.width, v.height));
    // The UI goes over the finished picture, in its own exact colors.
    drawUi(v);
    if (v.vignette > 0.001f) drawVignette(v.vignette);
    if (v.depthFramebuffer) post.copyDepth(v.depthFramebuffer);
    if (!v.targetTexture.empty()) {
        // Registers the finished picture under the camera's texture name, so materials and images
        // can refer to it by that name.
        textures_->setRenderTarget(v.targetTexture, post.presentToTexture());
    } else if (viaFinal) {
        post.present(v.framebuffer, v.width, v.height);
    }
    // The first window view of the frame is the one readPixels returns.
    if (window && !windowPost_) windowPost_ = &post;
    maxViewCalls_ = std::max(maxViewCalls_, drawCalls_ - before);
}

// Draws the batches of one stage. The caller sets blending, culling and depth writes beforehand,
// and this puts back the two states it switches itself.
void GlRenderer::drawMeshes(const RenderView& v, int stage) {
    GlProgram* current = nullptr;
    const Mat4 viewProj = v.projection * v.view;
    const bool multisampled = viewSamples_ > 1;
    for (const Batch& b : batches_) {
        if (b.stage != stage) continue;
        // An id other than white_ means the object has a real map and needs the sphere program
        // that reads textures; for meshes the flag makes no difference.
        GlProgram* program = surfaceProgram(b.impostor, b.pass, b.texture != white_ || b.emissionMap != white_);
        if (!program) continue;  // said in the log when it failed to build
        GlProgram& p = *program;
        // Uniforms belong to the program, so the values that hold for the whole view are sent only
        // when the program changes.
        if (&p != current) {
            p.use();
            p.set("uViewProj", viewProj);
            p.set("uEye", v.eye);
            // Sends three vectors in one call, so the array must lie in memory as nine floats in a
            // row.
            glUniform3fv(p.location("uLightDir"), 3, &lightDir_[0].x);
            glUniform3fv(p.location("uLightColor"), 3, &lightColor_[0].x);
            p.set("uAmbient", ambient_);
            // A zero fourth value turns the fog off in the shader, whatever the range says.
            p.set("uFog", v.fog ? Vec4(linear(v.fogColor), 1.f) : Vec4(0.f));
            p.set("uFogRange", Vec2(v.fogStart, v.fogEnd));
            // Once per program is enough, because a stage holds either opaque passes or blended
            // ones, never both.
            if (b.impostor) p.set("uCoverage", multisampled && b.pass <= 1 ? 1 : 0);
            p.set("uMainTex", 0);
            p.set("uEmissionMap", 1);
            current = &p;
        }
        // Set for every batch, since batches of different modes can share one program.
        p.set("uMode", b.pass);
        const bool coverage = b.impostor && multisampled && b.pass <= 1;
        // The alpha from the shader then decides how many samples of the pixel are covered. That
        // gives spheres a smooth outline while they still write depth and need no sorting.
        if (coverage) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        // Impostor quads face the eye whichever way they wind. (Culling is on for the
        // opaque passes only; asking GL would stall a threaded driver.)
        const bool cull = b.pass <= 1;
        if (b.impostor && cull) glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, b.emissionMap);
        glActiveTexture(GL_TEXTURE0);
        GlMeshCache::bindInstances(*b.mesh, instanceVbo_, b.first * GlMeshCache::kInstanceFloats * sizeof(float));
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        draw();
        // Switched off again at once, or the next batch's alpha would be taken for coverage as
        // well.
        if (coverage) glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        if (b.impostor && cull) glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
}

void GlRenderer::drawVignette(float amount) {
    // Only a headset's views have a vignette, so a desktop run never builds it: every
    // linked program costs the software driver about a megabyte for the whole run.
    if (!vignetteTried_) {
        // Set before the build, so a failure is logged once and not tried again each frame.
        vignetteTried_ = true;
        if (!vignetteProgram_.build(log_, "vignette", kVignetteVs, kVignetteFs))
            log_.write("Renderer: the comfort vignette is not drawn");
    }
    if (!vignetteProgram_.valid()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Not premultiplied, unlike the other blends here. The color is black, so the picture is
    // simply multiplied by 1 - alpha.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    vignetteProgram_.use();
    vignetteProgram_.set("uAmount", std::min(amount, 1.f));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    draw();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Draws into the framebuffer that is bound already. The quads stand in the world like everything
// else, so they use the view's own matrices, but without a depth test they lie over the whole
// scene in the order set by buildUi.
void GlRenderer::drawUi(const RenderView& v) {
    if (uiBatches_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uiProgram_.use();
    uiProgram_.set("uViewProj", v.projection * v.view);
    uiProgram_.set("uAtlas", 0);
    uiProgram_.set("uTex", 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_->texture());
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const auto stride = static_cast<GLsizei>(kUiFloats * sizeof(float));
    for (const UiBatch& b : uiBatches_) {
        for (GLuint i = 0; i < 7; ++i)
            glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>((b.first * kUiFloats + i * 4) * sizeof(float)));
        glActiveTexture(GL_TEXTURE1);
        // Texture 0 marks quads that need only the atlas; the white texture keeps the second
        // sampler on a complete texture.
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : white_);
        glActiveTexture(GL_TEXTURE0);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
        draw();
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// --- read-back ------------------------------------------------------------------------

bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    // No window view has been drawn by the last submit(), as when all views go to a headset.
    if (!windowPost_) return false;
    width = windowPost_->width();
    height = windowPost_->height();
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // With keepFrames on, the picture is read from our own buffer. Otherwise it comes from the
    // window's back buffer, whose contents are undefined after a swap, so the call has to come
    // before the swap.
    if (keepFrames) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, windowPost_->finalFramebuffer());
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom to top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Swaps rows from both ends towards the middle. With a height of 5 these are rows 0 and 4,
    // then 1 and 3; row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row), rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    return true;
}

// Returns false, with the reason in the log, when there is no window picture or the file cannot be
// written.
bool GlRenderer::screenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        log_.write("Screenshot: nothing has been rendered yet");
        return false;
    }
    std::string error;
    if (!PngWriter::write(path, w, h, rgba, error)) {
        log_.write("Screenshot: " + error);
        return false;
    }
    log_.write("Screenshot written to " + path);
    return true;
}

}  // namespace quellix::platform
