#pragma once
// The OpenGL 3.3 core renderer: draws the RenderWorld's components into a list of views.
//
// Per view, in order: the star-field sky; opaque meshes (lit glossy: key light from above
// left, cool fill from below, Fresnel rim, specular, emission; and unlit); glass, back to
// front; additive meshes; line strips; particles; then bloom and the tone curve; then the
// world-space UI over the finished picture. Spheres of any tessellation (a mesh whose
// vertices all lie on the radius-0.5 sphere), squashed or not, textured ones such as
// planets included, are ray-traced quads: two triangles instead of thousands. Mesh renderers that share mesh, shader kind
// and textures are one instanced draw, and so are all particles sharing a texture and all
// UI on the shared atlas, so the draw calls of a view stay a few dozen whatever the
// number of spheres. Instance data is built once a frame and shared by all views.
//
// Runs in the frame's rendering step (Engine.h step 7). Needs the GL context current
// (SdlWindow::open); init() fails with a log line when the driver lacks what it needs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/desktop/GlMeshCache.h"
#include "platform/desktop/GlProgram.h"
#include "platform/core/Math.h"
#include "platform/scene/RenderView.h"
#include "platform/scene/RenderWorld.h"
#include "platform/core/Renderer.h"

namespace quellix::platform {

class Log;
class GlPostProcess;
class GlSky;
class GlTextureCache;
class GlUiAtlas;
class RenderWorld;
class UIGraphic;
class GameObject;
class ParticleSystem;

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(Log& log);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // msaa: samples of the scene buffer (0/1 = off).
    bool init(int msaa = 4);
    void setWindowSize(int width, int height);
    // One frame: prepare(), submit(), then publishStats() into the engine's RenderWorld.
    void render(Engine& engine) override;
    // The two halves of a frame, for a caller that runs them apart (RenderThread):
    // prepare() reads the scene (and makes the GL resources it needs) into the frame's
    // own arrays; submit() issues the GL work from those arrays alone, so the scene may
    // change while it runs. submit() does nothing without a prepare() before it.
    void prepare(Engine& engine);
    void submit();
    // The figures of the last submitted frame.
    void publishStats(RenderWorld& world) const;

    // Replaces the window view when set and returning true (a headset's eyes). The
    // views' framebuffers are the provider's; the renderer only draws into them.
    std::function<bool(Engine&, std::vector<RenderView>&)> viewProvider;

    // Keep the window's picture in a buffer of our own after each frame (one more
    // full-screen copy per frame), so screenshots can be taken at any time. Without it
    // the picture is only readable until the window's buffers are swapped.
    bool keepFrames = false;

    // The window view's scene is drawn at this fraction of the window's size (0.25..1)
    // and spread to the full size; the UI stays at full size. Set between frames
    // (DesktopBackend does, from a ResolutionGovernor).
    float sceneScale = 1.f;

    // The window view's last picture, rows top to bottom; false before the first frame.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    bool screenshot(const std::string& path);
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    struct MeshItem {
        const GlMeshCache::Entry* mesh = nullptr;
        unsigned texture = 0, emissionMap = 0;
        int pass = 0;  // 0 opaque lit, 1 opaque unlit, 2 glass, 3 additive
        int stage = 0;  // when it is drawn: see kStage*
        bool impostor = false;
        int order = 0;
        float depth = 0.f;
        std::uint32_t source = 0;  // index into the frame's renderer list
    };
    struct Batch {
        const GlMeshCache::Entry* mesh = nullptr;
        unsigned texture = 0, emissionMap = 0;
        int pass = 0;
        int stage = 0;
        bool impostor = false;
        std::size_t first = 0, count = 0;
    };
    // The order of the mesh stages in a view: solids, the underlay (translucent decoration
    // that solids drawn later always show over), solids with a positive sorting order,
    // then every other translucent mesh.
    static constexpr int kStageSolids = 0, kStageUnderlay = 1, kStageSolidsOver = 2, kStageTranslucent = 3;
    struct SpriteBatch {
        unsigned texture = 0;
        std::size_t first = 0, count = 0;
    };
    struct UiBatch {
        unsigned texture = 0;  // 0 = the atlas
        std::size_t first = 0, count = 0;
    };

    void buildLights(RenderWorld& world);
    void buildMeshes(Engine& engine, const RenderView& v);
    void buildParticles(RenderWorld& world, const RenderView& v);
    void buildLines(RenderWorld& world, const RenderView& v);
    void buildUi(Engine& engine, const RenderView& v);
    void addUiTree(Engine& engine, GameObject& obj, const RenderView& v, float pxPerUnit);
    void addUiGraphic(Engine& engine, UIGraphic& g, const RenderView& v, float pxPerUnit);
    void drawView(const RenderView& v, std::size_t index);
    void drawMeshes(const RenderView& v, int stage);
    void drawUi(const RenderView& v);
    void drawVignette(float amount);
    void draw(int n = 1) { drawCalls_ += n; }

    Log& log_;
    bool ready_ = false;
    int msaa_ = 4;
    int viewSamples_ = 0;  // of the view being drawn
    int windowW_ = 1280, windowH_ = 720;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlUiAtlas> atlas_;
    std::unique_ptr<GlSky> sky_;
    GlMeshCache meshes_;
    std::vector<std::unique_ptr<GlPostProcess>> posts_;
    GlPostProcess* windowPost_ = nullptr;
    // Meshes and sphere impostors by [impostor][glass sphere][textured sphere], built
    // when first used.
    GlProgram* surfaceProgram(bool impostor, int mode, bool textured);
    std::unique_ptr<GlProgram> surfacePrograms_[2][2][2];
    GlProgram spriteProgram_, lineProgram_, uiProgram_, vignetteProgram_;
    bool vignetteTried_ = false;  // built when first drawn
    unsigned emptyVao_ = 0;
    unsigned instanceVbo_ = 0;
    unsigned quadVao_ = 0, quadVbo_ = 0, spriteVbo_ = 0;
    unsigned lineVao_ = 0, lineVbo_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0;
    unsigned white_ = 0;
    std::shared_ptr<const MeshData> sphereLow_;  // for spheres that are small on screen
    std::shared_ptr<const MeshData> torusLow_;   // for the built-in torus when small on screen
    const MeshData* torusSeen_ = nullptr;        // the "torus" last checked for being ours
    std::uint64_t torusSeenRevision_ = 0;
    bool torusBuiltin_ = false;
    std::shared_ptr<const MeshData> impostorQuad_;

    Vec3 lightDir_[3];
    Vec3 lightColor_[3];
    Vec3 ambient_{0.f};

    std::vector<MeshItem> meshItems_;
    std::vector<const void*> meshSources_;  // MeshRenderer* of the frame, by MeshItem::source
    std::vector<Batch> batches_;
    std::vector<float> instances_;
    std::vector<float> sprites_;
    std::vector<SpriteBatch> spriteBatches_;
    std::vector<float> lineVerts_;
    std::vector<SpriteBatch> lineBatches_;
    std::vector<float> ui_;
    std::vector<UiBatch> uiBatches_;
    std::vector<std::pair<float, GameObject*>> panels_;
    std::vector<std::pair<unsigned, const ParticleSystem*>> particleOrder_;
    std::vector<UIGraphic*> looseUi_;
    std::unordered_set<std::string> reportedMeshes_;  // unknown mesh names, said once
    std::vector<RenderView> views_;
    int drawCalls_ = 0, lastDrawCalls_ = 0, maxViewCalls_ = 0;
    bool prepared_ = false;
    double buildMs_ = 0.0;
    RenderStats stats_;
    long long frame_ = 0;
    double time_ = 0.0;
};

}  // namespace quellix::platform
