#pragma once
// The buffers one view draws into and the passes that turn them into its picture:
// the scene goes into a multisampled HDR buffer (when multisampling is on), is resolved,
// its emissive highlights glow through a short chain of smaller buffers (half, quarter
// and eighth size, smooth kernels and a soft threshold, so a one-pixel light blooms
// round and steady), and the composite (bloom added, filmic tone curve, gamma) is drawn
// into the destination — the window or a headset's image directly, or our own 8-bit
// "final" buffer when the picture must stay readable afterwards (screenshots) or become
// a texture. The UI is then drawn over the composite, so panels and texts keep their
// exact colors. Six draw calls, all but the composite at half size or smaller; the
// composite itself reads two texels a pixel (the software rasterizer pays for each read
// at full size). A scene drawn smaller than its destination (prepare's sceneScale) is
// composited at its own size and spread over the destination by one filtered copy.
#include "platform/desktop/GlProgram.h"

namespace quellix::platform {

class Log;

class GlPostProcess {
public:
    explicit GlPostProcess(Log& log);
    ~GlPostProcess();
    GlPostProcess(const GlPostProcess&) = delete;
    GlPostProcess& operator=(const GlPostProcess&) = delete;

    // (Re)creates the buffers for this size and sample count; false when the driver
    // refuses every format we try (logged once). sceneScale (0.25..1) draws the scene
    // and its glow smaller and spreads them to the full size in the composite, for a
    // machine that cannot fill every pixel in time; the UI over it stays sharp.
    bool prepare(int width, int height, int samples, float sceneScale = 1.f);
    // Binds the scene buffer for drawing and clears it.
    void beginScene(const Vec4& clearColor);
    // Resolve, bloom, composite into `destination` (a framebuffer id; 0 = the window,
    // finalFramebuffer() for a kept picture), which is left bound for the UI.
    // Returns the draw calls issued.
    int composite(unsigned destination, int destWidth, int destHeight);
    // Copies the final buffer to `destination` (framebuffer id, 0 = the window).
    void present(unsigned destination, int destWidth, int destHeight);
    // Copies the final picture, upside down, into a texture whose first row is the top
    // (the way TextureData and every mesh's uvs see an image), for camera targets.
    unsigned presentToTexture();

    // Copies the scene's depth into `destination`'s depth (a headset's depth image, the
    // same size as the picture; a multisampled scene is resolved on the way).
    void copyDepth(unsigned destination);

    unsigned finalFramebuffer();
    unsigned finalTexture() const { return finalTex_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The size the scene is drawn at (width and height times the scene scale).
    int sceneWidth() const { return sceneW_; }
    int sceneHeight() const { return sceneH_; }
    int samples() const { return samples_; }

    float bloomStrength = 0.35f;
    float bloomThreshold = 1.0f;
    float exposure = 1.0f;

private:
    void release();
    void fullscreen();

    Log& log_;
    static constexpr int kLevels = 3;  // half, quarter, eighth size

    GlProgram prefilter_, down_, tent_, up_, composite_;
    unsigned vao_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0, requestedSamples_ = -1;
    int sceneW_ = 0, sceneH_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;  // renderbuffers when multisampled
    unsigned sceneTex_ = 0;                                    // single-sample scene (no MSAA) or resolve target
    unsigned resolveFbo_ = 0;
    unsigned levelFbo_[kLevels] = {}, levelTex_[kLevels] = {};
    int levelW_[kLevels] = {}, levelH_[kLevels] = {};
    unsigned wideFbo_ = 0, wideTex_ = 0;  // eighth size: the wide glow
    unsigned upFbo_ = 0, upTex_ = 0;      // quarter size: both glows together, for the composite
    unsigned scaledFbo_ = 0, scaledTex_ = 0;  // the finished picture at a smaller scene's size
    unsigned finalFbo_ = 0, finalTex_ = 0;
    unsigned targetFbo_ = 0, targetTex_ = 0;
    bool reported_ = false;
};

}  // namespace quellix::platform
