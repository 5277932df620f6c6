/*
 * Draws the scene into a floating-point buffer, adds a glow around bright parts and maps the
 * result to displayable color. The order for a frame is prepare, beginScene, the scene's own
 * drawing, then composite; present or presentToTexture afterwards copy the final buffer, so they
 * need a composite that was aimed at it. The framebuffers and textures share one size and are
 * released and rebuilt together when the size or the sample count changes. After prepare returns
 * false there are no buffers to draw into.
 */
#include "platform/GlPostProcess.h"

#include <epoxy/gl.h>

#include "platform/Log.h"

namespace quellix::platform {

namespace {

// Makes one triangle from the vertex number alone, with corners (-1,-1), (3,-1) and (-1,3). It
// covers the whole screen, and the visible part gets uv from 0 to 1.
const char* kFullscreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Bright pass straight from the full-size scene into the quarter-size buffer: a 4x4
// box of taps covers the skipped pixels so small bright spheres are not missed.
const char* kBrightFs = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform float uThreshold;
void main() {
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 2; y += 1) for (int x = -1; x <= 2; x += 1) {
        vec3 c = texture(uScene, vUv + (vec2(x, y) - 0.5) * uTexel).rgb;
        // One bad pixel must not smear into a blurred square.
        if (any(isnan(c)) || any(isinf(c))) c = vec3(0.0);
        float l = max(c.r, max(c.g, c.b));
        // Soft knee: only what passes the threshold glows, and it glows in its own color.
        float k = clamp((l - uThreshold * 0.6) / (uThreshold * 0.8), 0.0, 1.0);
        sum += c * k * k;
    }
    outColor = vec4(sum / 16.0, 1.0);
}
)";

// One pass of 3x3 bilinear taps two texels apart: each tap averages four texels, so a
// 6x6 neighbourhood at quarter size (a soft 24-pixel glow at full size) in nine reads.
const char* kBlurFs = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uSource;
uniform vec2 uTexel;
void main() {
    vec3 c = vec3(0.0);
    float wsum = 0.0;
    for (int y = -1; y <= 1; ++y) for (int x = -1; x <= 1; ++x) {
        float w = (x == 0 ? 2.0 : 1.0) * (y == 0 ? 2.0 : 1.0);
        c += texture(uSource, vUv + vec2(x, y) * 2.0 * uTexel).rgb * w;
        wsum += w;
    }
    outColor = vec4(c / wsum, 1.0);
}
)";

// Adds the glow while colors are still linear, then applies exposure, the film curve and gamma, in
// that order. A scene value of 1.0 with exposure 1 and no glow becomes about 0.80 on the curve and
// about 0.91 after gamma.
const char* kCompositeFs = R"(#version 330 core
in vec2 vUv;
out vec4 outColor;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomStrength;
uniform float uExposure;
vec3 filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
void main() {
    vec3 c = texture(uScene, vUv).rgb + texture(uBloom, vUv).rgb * uBloomStrength;
    c = filmic(c * uExposure);
    outColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
)";

unsigned makeTexture(GLenum internal, int w, int h) {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
    // The default minifying filter expects mipmaps, which these textures lack. Linear filtering
    // also gives the blur its averaged taps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Taps past the border repeat the edge; with wrapping, a glow would leak in from the opposite
    // side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Leaves the new framebuffer bound, so callers bind the one they need next.
unsigned fboWith(unsigned tex) {
    unsigned f = 0;
    glGenFramebuffers(1, &f);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    return f;
}

}  // namespace

GlPostProcess::GlPostProcess(Log& log) : log_(log) {
    bright_.build(log, "bloom bright pass", kFullscreenVs, kBrightFs);
    blur_.build(log, "bloom blur", kFullscreenVs, kBlurFs);
    composite_.build(log, "composite", kFullscreenVs, kCompositeFs);
    // The core profile refuses to draw without a vertex array bound, even when no attributes are
    // read.
    glGenVertexArrays(1, &vao_);
}

GlPostProcess::~GlPostProcess() {
    release();
    glDeleteVertexArrays(1, &vao_);
}

// Zeroing each name makes this work on a half-built set and when called twice. The zeroed size
// makes the next prepare build everything again.
void GlPostProcess::release() {
    auto delFbo = [](unsigned& f) { if (f) glDeleteFramebuffers(1, &f); f = 0; };
    auto delTex = [](unsigned& t) { if (t) glDeleteTextures(1, &t); t = 0; };
    auto delRb = [](unsigned& r) { if (r) glDeleteRenderbuffers(1, &r); r = 0; };
    delFbo(sceneFbo_);
    delFbo(resolveFbo_);
    delFbo(finalFbo_);
    delFbo(targetFbo_);
    delTex(targetTex_);
    delFbo(bloomFbo_[0]);
    delFbo(bloomFbo_[1]);
    delRb(sceneColor_);
    delRb(sceneDepth_);
    delTex(sceneTex_);
    delTex(finalTex_);
    delTex(bloomTex_[0]);
    delTex(bloomTex_[1]);
    width_ = height_ = 0;
}

bool GlPostProcess::prepare(int width, int height, int samples) {
    // A minimized window can report a size of 0, for which no complete framebuffer can be made.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compares the samples asked for, not those granted: if 8 are asked for and the driver allows
    // 4, comparing with 4 would rebuild on every call. The finalFbo_ test keeps a failed attempt
    // from passing as ready.
    if (width == width_ && height == height_ && samples == requestedSamples_ && finalFbo_) return true;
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
        sceneTex_ = makeTexture(fmt, width, height);
        // With multisampling the scene goes into renderbuffers, which shaders here cannot sample,
        // and resolveFbo_ leads to the texture. Otherwise the scene is drawn straight into
        // sceneTex_ and resolveFbo_ stays 0, which tells composite to skip the resolve.
        if (want > 1) {
            glGenFramebuffers(1, &sceneFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
            glGenRenderbuffers(1, &sceneColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, fmt, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
            glGenRenderbuffers(1, &sceneDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
            resolveFbo_ = fboWith(sceneTex_);
        } else {
            sceneFbo_ = fboWith(sceneTex_);
            glGenRenderbuffers(1, &sceneDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok && resolveFbo_) {
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (ok) {
            // A quarter of each side: 1920 by 1080 gives 480 by 270. Sides under 4 pixels would
            // divide to 0, hence the minimum of 1.
            bloomW_ = std::max(1, width / 4);
            bloomH_ = std::max(1, height / 4);
            for (int i = 0; i < 2; ++i) {
                bloomTex_[i] = makeTexture(fmt, bloomW_, bloomH_);
                bloomFbo_[i] = fboWith(bloomTex_[i]);
            }
            break;
        }
        // Drops the incomplete set before the next format is tried; after the last format it
        // leaves every name at 0.
        release();
    }
    if (!ok) {
        // Each later call tries again, so the flag keeps the log to a single message.
        if (!reported_) log_.write("Renderer: no usable floating-point framebuffer; nothing is drawn");
        reported_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    finalTex_ = 0;
    glGenTextures(1, &finalTex_);
    glBindTexture(GL_TEXTURE_2D, finalTex_);
    // Eight bits per channel are enough here, since the composite shader has already brought
    // colors into 0 to 1.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    finalFbo_ = fboWith(finalTex_);
    width_ = width;
    height_ = height;
    samples_ = want > 1 ? want : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void GlPostProcess::beginScene(const Vec4& clearColor) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width_, height_);
    // glClear obeys the depth mask; with depth writes off, the old depth would survive and hide
    // new geometry.
    glDepthMask(GL_TRUE);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The caller must already have set the program, its textures, the framebuffer and the viewport.
void GlPostProcess::fullscreen() {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

int GlPostProcess::composite(unsigned destination, int destWidth, int destHeight) {
    // Depth testing and blending are still off on return; only depth writes are turned back on, so
    // later drawing must enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (resolveFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // A multisample resolve needs source and destination rectangles of the same size. Only
        // color is copied, as no later pass reads depth.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glActiveTexture(GL_TEXTURE0);
    // Bright pass into bloom[0] at quarter size, then the blur into bloom[1].
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
    glViewport(0, 0, bloomW_, bloomH_);
    bright_.use();
    bright_.set("uScene", 0);
    // One texel of the full-size scene, not of the bloom buffer: the taps then fall 1.5 and 0.5
    // texels to each side, on the 4 by 4 pixels that one bloom pixel covers.
    bright_.set("uTexel", Vec2(1.f / static_cast<float>(width_), 1.f / static_cast<float>(height_)));
    // With a threshold of 1, a brightness of 0.6 adds nothing, 1.0 adds a quarter of its color and
    // 1.4 adds all of it.
    bright_.set("uThreshold", bloomThreshold);
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    fullscreen();
    blur_.use();
    blur_.set("uSource", 0);
    blur_.set("uTexel", Vec2(1.f / static_cast<float>(bloomW_), 1.f / static_cast<float>(bloomH_)));
    // The blur needs a second buffer, because a texture cannot be sampled while it is being drawn
    // into.
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[1]);
    glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
    fullscreen();
    // Composite into the destination (the window, a headset's image, or our final buffer).
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glViewport(0, 0, destWidth, destHeight);
    composite_.use();
    composite_.set("uScene", 0);
    composite_.set("uBloom", 1);
    composite_.set("uBloomStrength", bloomStrength);
    composite_.set("uExposure", exposure);
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomTex_[1]);
    glActiveTexture(GL_TEXTURE0);
    fullscreen();
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // The three fullscreen draws made above: bright pass, blur and composite.
    return 3;
}

void GlPostProcess::present(unsigned destination, int destWidth, int destHeight) {
    // Composite may be given any destination; when the target is the final buffer itself, the
    // image is already there. Otherwise linear filtering lets the destination differ in size.
    if (destination == finalFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, destWidth, destHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace quellix::platform

namespace quellix::platform {

// Makes the texture on first use at the prepared size. The class keeps ownership, and release
// deletes it with the rest, so ask for the name again after a prepare that rebuilds.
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
    // The destination's vertical bounds are swapped, which turns the image upside down: at a
    // height of 1080, row 0 lands in row 1079. The sizes match, so nearest filtering loses
    // nothing.
    glBlitFramebuffer(0, 0, width_, height_, 0, height_, width_, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return targetTex_;
}

}  // namespace quellix::platform
