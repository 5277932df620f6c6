#include "platform/desktop/GlPostProcess.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace quellix::platform {

namespace {

const char* kFullscreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// First step down, full size to half: the soft threshold, then a four-tap box of
// bilinear reads (each one averages four pixels) weighted by 1 / (1 + brightness), so a
// lone very bright pixel (a spark, a star, a pointer's tip) cannot dominate its block
// and flicker as it moves from pixel to pixel.
const char* kPrefilterFs = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uSource;
uniform vec2 uTexel;       // of the source
uniform vec4 uCurve;       // threshold, threshold - knee, 2 knee, 0.25 / knee
vec3 passed(vec3 c) {
    float l = max(c.r, max(c.g, c.b));
    // Quadratic below the threshold, linear above: no visible edge where glow begins,
    // and each highlight glows in its own color.
    float soft = clamp(l - uCurve.y, 0.0, uCurve.z);
    soft = soft * soft * uCurve.w;
    return c * (max(soft, l - uCurve.x) / max(l, 1e-4));
}
void main() {
    vec3 sum = vec3(0.0);
    float wsum = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -1.0 : 1.0, (i & 2) == 0 ? -1.0 : 1.0);
        vec3 c = passed(texture(uSource, vUv + o * uTexel).rgb);
        float w = 1.0 / (1.0 + max(c.r, max(c.g, c.b)));
        sum += c * w;
        wsum += w;
    }
    // One bad pixel must not smear into a glow: a NaN or an infinity read anywhere makes
    // the sum one, and this texel is left dark (checked once here rather than per read,
    // which costs the software rasterizer a tenth of the pass).
    vec3 c = sum / wsum;
    float s = c.r + c.g + c.b;
    outColor = vec4(isnan(s) || isinf(s) ? vec3(0.0) : c, 1.0);
}
)";

// The start of the passes that read their source at texel offsets: at(x, y) is a
// bilinear read x and y texels from this pixel's place in the source.
const char* kSourceTaps = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uSource;
uniform vec2 uTexel;       // of the source
vec3 at(float x, float y) { return texture(uSource, vUv + vec2(x, y) * uTexel).rgb; }
)";

// Further steps down, each to half the size: thirteen bilinear reads in overlapping
// boxes, a smooth kernel that keeps a one-texel light round instead of square.
const char* kDownFs = R"(
void main() {
    vec3 c = at(0.0, 0.0) * 0.125;
    c += (at(-1.0, -1.0) + at(1.0, -1.0) + at(-1.0, 1.0) + at(1.0, 1.0)) * 0.125;
    c += (at(-2.0, 0.0) + at(2.0, 0.0) + at(0.0, -2.0) + at(0.0, 2.0)) * 0.0625;
    c += (at(-2.0, -2.0) + at(2.0, -2.0) + at(-2.0, 2.0) + at(2.0, 2.0)) * 0.03125;
    outColor = vec4(c, 1.0);
}
)";

// The wide glow: a 3x3 tent over the eighth size, at the eighth size. Four bilinear reads
// half a texel off each texel's centre, each the mean of four texels, add up to exactly
// the tent's weights (1 2 1 by 1 2 1, over 16).
const char* kTentFs = R"(
void main() {
    outColor = vec4((at(-0.5, -0.5) + at(0.5, -0.5) + at(-0.5, 0.5) + at(0.5, 0.5)) * 0.25, 1.0);
}
)";

// Back up to quarter size: the quarter size's own glow (a tight halo) mixed with the wide
// one. Bilinear reads are linear, so reading the tent's result here is the same as
// taking the tent of bilinear reads; and both are done on a sixteenth of the pixels
// rather than in the composite: nine bilinear reads per pixel at full size cost the
// software rasterizer more than everything else in the frame together.
const char* kUpFs = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uTight;    // quarter size
uniform sampler2D uWide;     // eighth size, the tent's result
uniform float uWideWeight;   // of the wide glow against the tight one
void main() {
    outColor = vec4(mix(texture(uTight, vUv).rgb, texture(uWide, vUv).rgb, uWideWeight), 1.0);
}
)";

// At the scene's size, two reads a pixel: the scene's own pixel (fetched, not filtered:
// the composite is drawn at the scene's size) and the glow, spread smoothly by one
// bilinear read of the quarter size.
const char* kCompositeFs = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uScene;
uniform sampler2D uBloom;    // quarter size
uniform float uBloomStrength;
uniform float uExposure;
vec3 filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
// pow(c, 1 / 2.2) on 0..1 within 0.3 / 255: sqrt(c) times a cubic in c^(1/4). Two square
// roots instead of a logarithm and an exponential per channel, which the software
// rasterizer works out by long polynomials.
vec3 gamma(vec3 c) {
    vec3 s = sqrt(c);
    vec3 t = sqrt(s);
    return s * (1.5278605 + t * (-1.2339256 + t * (1.0904067 - 0.3851466 * t)));
}
void main() {
    ivec2 size = textureSize(uScene, 0);
    ivec2 p = clamp(ivec2(vUv * vec2(size)), ivec2(0), size - 1);
    vec3 c = texelFetch(uScene, p, 0).rgb + texture(uBloom, vUv).rgb * uBloomStrength;
    c = filmic(c * uExposure);
    outColor = vec4(gamma(c), 1.0);
}
)";

unsigned makeTexture(GLenum internal, int w, int h) {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

unsigned fboWith(unsigned tex) {
    unsigned f = 0;
    glGenFramebuffers(1, &f);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    return f;
}

}  // namespace

GlPostProcess::GlPostProcess(Log& log) : log_(log) {
    prefilter_.build(log, "bloom threshold", kFullscreenVs, kPrefilterFs);
    down_.build(log, "bloom down", kFullscreenVs, (std::string(kSourceTaps) + kDownFs).c_str());
    tent_.build(log, "bloom tent", kFullscreenVs, (std::string(kSourceTaps) + kTentFs).c_str());
    up_.build(log, "bloom up", kFullscreenVs, kUpFs);
    composite_.build(log, "composite", kFullscreenVs, kCompositeFs);
    glGenVertexArrays(1, &vao_);
}

GlPostProcess::~GlPostProcess() {
    release();
    glDeleteVertexArrays(1, &vao_);
}

void GlPostProcess::release() {
    auto delFbo = [](unsigned& f) { if (f) glDeleteFramebuffers(1, &f); f = 0; };
    auto delTex = [](unsigned& t) { if (t) glDeleteTextures(1, &t); t = 0; };
    auto delRb = [](unsigned& r) { if (r) glDeleteRenderbuffers(1, &r); r = 0; };
    delFbo(sceneFbo_);
    delFbo(resolveFbo_);
    delFbo(finalFbo_);
    delFbo(targetFbo_);
    delTex(targetTex_);
    for (int i = 0; i < kLevels; ++i) {
        delFbo(levelFbo_[i]);
        delTex(levelTex_[i]);
    }
    delFbo(wideFbo_);
    delTex(wideTex_);
    delFbo(upFbo_);
    delTex(upTex_);
    delFbo(scaledFbo_);
    delTex(scaledTex_);
    delRb(sceneColor_);
    delRb(sceneDepth_);
    delTex(sceneTex_);
    delTex(finalTex_);
    width_ = height_ = sceneW_ = sceneH_ = 0;
}

bool GlPostProcess::prepare(int width, int height, int samples, float sceneScale) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    sceneScale = std::clamp(std::isfinite(sceneScale) ? sceneScale : 1.f, 0.25f, 1.f);
    const int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * sceneScale)));
    const int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * sceneScale)));
    if (width == width_ && height == height_ && sceneW == sceneW_ && sceneH == sceneH_ && samples == requestedSamples_ &&
        sceneFbo_)
        return true;
    release();
    requestedSamples_ = samples;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int want = std::min(samples, static_cast<int>(maxSamples));
    // The packed float format halves the memory of the multisampled buffer; some
    // drivers cannot render to it, so half floats are the fallback.
    const GLenum formats[] = {GL_R11F_G11F_B10F, GL_RGBA16F};
    bool ok = false;
    for (GLenum fmt : formats) {
        sceneTex_ = makeTexture(fmt, sceneW, sceneH);
        if (want > 1) {
            glGenFramebuffers(1, &sceneFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
            glGenRenderbuffers(1, &sceneColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, fmt, sceneW, sceneH);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
            glGenRenderbuffers(1, &sceneDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH_COMPONENT24, sceneW, sceneH);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
            resolveFbo_ = fboWith(sceneTex_);
        } else {
            sceneFbo_ = fboWith(sceneTex_);
            glGenRenderbuffers(1, &sceneDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneW, sceneH);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok && resolveFbo_) {
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (ok) {
            for (int i = 0; i < kLevels; ++i) {
                levelW_[i] = std::max(1, sceneW >> (i + 1));
                levelH_[i] = std::max(1, sceneH >> (i + 1));
                levelTex_[i] = makeTexture(fmt, levelW_[i], levelH_[i]);
                levelFbo_[i] = fboWith(levelTex_[i]);
            }
            wideTex_ = makeTexture(fmt, levelW_[2], levelH_[2]);
            wideFbo_ = fboWith(wideTex_);
            upTex_ = makeTexture(fmt, levelW_[1], levelH_[1]);
            upFbo_ = fboWith(upTex_);
            if (sceneW != width || sceneH != height) {
                // A smaller scene is finished at its own size, then spread over the
                // destination by one filtered copy: the composite's reads stay one per
                // scene pixel, and the full size pays only for the copy.
                scaledTex_ = makeTexture(GL_RGBA8, sceneW, sceneH);
                scaledFbo_ = fboWith(scaledTex_);
            }
            break;
        }
        release();
    }
    if (!ok) {
        if (!reported_) log_.write("Renderer: no usable floating-point framebuffer; nothing is drawn");
        reported_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    width_ = width;
    height_ = height;
    sceneW_ = sceneW;
    sceneH_ = sceneH;
    samples_ = want > 1 ? want : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void GlPostProcess::beginScene(const Vec4& clearColor) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sceneW_, sceneH_);
    glDepthMask(GL_TRUE);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlPostProcess::fullscreen() {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

unsigned GlPostProcess::finalFramebuffer() {
    // Made only for a view that keeps its picture (a screenshot, a headset's image): a
    // window shown directly needs no full-size copy of itself.
    if (!finalFbo_ && width_ > 0) {
        glGenTextures(1, &finalTex_);
        glBindTexture(GL_TEXTURE_2D, finalTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        finalFbo_ = fboWith(finalTex_);
    }
    return finalFbo_;
}

int GlPostProcess::composite(unsigned destination, int destWidth, int destHeight) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (resolveFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glActiveTexture(GL_TEXTURE0);
    auto texel = [](int w, int h) { return Vec2(1.f / static_cast<float>(w), 1.f / static_cast<float>(h)); };
    auto target = [this](unsigned fbo, int level) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, levelW_[level], levelH_[level]);
    };
    // Half size: the threshold.
    const float threshold = std::max(bloomThreshold, 1e-3f);
    const float knee = threshold * 0.5f;
    target(levelFbo_[0], 0);
    prefilter_.use();
    prefilter_.set("uSource", 0);
    prefilter_.set("uTexel", texel(sceneW_, sceneH_));
    prefilter_.set("uCurve", Vec4(threshold, threshold - knee, 2.f * knee, 0.25f / knee));
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    fullscreen();
    // Quarter and eighth size.
    down_.use();
    down_.set("uSource", 0);
    for (int i = 1; i < kLevels; ++i) {
        target(levelFbo_[i], i);
        down_.set("uTexel", texel(levelW_[i - 1], levelH_[i - 1]));
        glBindTexture(GL_TEXTURE_2D, levelTex_[i - 1]);
        fullscreen();
    }
    // The wide glow, at eighth size.
    target(wideFbo_, 2);
    tent_.use();
    tent_.set("uSource", 0);
    tent_.set("uTexel", texel(levelW_[2], levelH_[2]));
    glBindTexture(GL_TEXTURE_2D, levelTex_[2]);
    fullscreen();
    // Back to quarter size: both glows in one.
    target(upFbo_, 1);
    up_.use();
    up_.set("uTight", 0);
    up_.set("uWide", 1);
    up_.set("uWideWeight", 0.6f);
    glBindTexture(GL_TEXTURE_2D, levelTex_[1]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, wideTex_);
    glActiveTexture(GL_TEXTURE0);
    fullscreen();
    // Composite into the destination (the window, a headset's image, or our final buffer),
    // or at the scene's size first when the scene was drawn smaller.
    const bool scaled = scaledFbo_ != 0;
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? scaledFbo_ : destination);
    if (scaled) glViewport(0, 0, sceneW_, sceneH_);
    else glViewport(0, 0, destWidth, destHeight);
    composite_.use();
    composite_.set("uScene", 0);
    composite_.set("uBloom", 1);
    composite_.set("uBloomStrength", bloomStrength);
    composite_.set("uExposure", exposure);
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, upTex_);
    glActiveTexture(GL_TEXTURE0);
    fullscreen();
    glBindVertexArray(0);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, destWidth, destHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, destination);
        glViewport(0, 0, destWidth, destHeight);
    }
    glDepthMask(GL_TRUE);
    return kLevels + 3 + (scaled ? 1 : 0);
}

void GlPostProcess::present(unsigned destination, int destWidth, int destHeight) {
    if (destination == finalFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, destWidth, destHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace quellix::platform

namespace quellix::platform {

unsigned GlPostProcess::presentToTexture() {
    if (!targetTex_) {
        glGenTextures(1, &targetTex_);
        glBindTexture(GL_TEXTURE_2D, targetTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        targetFbo_ = fboWith(targetTex_);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, height_, width_, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return targetTex_;
}

void GlPostProcess::copyDepth(unsigned destination) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, width_, height_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
}

}  // namespace quellix::platform
