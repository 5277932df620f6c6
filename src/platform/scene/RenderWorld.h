#pragma once
// What the presentation backends read, reached as engine.renderWorld().
//
// Renderer, particle, UI, camera and light components add themselves here in OnEnable
// and remove themselves in OnDisable, so a backend walks short lists instead of the
// whole scene, and a disabled or inactive component is simply not drawn. Lists keep
// registration order.
//
// Meshes and textures are named: content registers generated ones once (at start-up or
// when a template is first built); the built-ins exist from the first lookup. The
// registry holds CPU data only, so it works the same headless and windowed.
#include <algorithm>
#include <iterator>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/TextureData.h"

namespace quellix::platform {

class MeshRenderer;
class ParticleSystem;
class LineRenderer;
class UIGraphic;
class Camera;
class Light;

// Counters the GL backend fills for its last frame (zero headless).
struct RenderStats {
    int views = 0;
    int drawCalls = 0;          // all views together
    int drawCallsMaxView = 0;   // the busiest view
    int instances = 0;          // objects drawn through instancing
    int particles = 0;
    int textUploads = 0;        // text textures re-rendered this frame
    double buildMs = 0.0;       // time spent reading the scene into the frame's arrays
    double submitMs = 0.0;      // time spent issuing the frame's GL work
};

class RenderWorld : public EngineSubsystem {
public:
    RenderWorld();
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    // --- registered components (called by the components themselves) -------------------
    // A component registers in OnEnable and leaves in OnDisable, which the engine pairs,
    // so it is never listed twice. Lists keep registration order (the draw order of
    // equals); a leaver is looked for from the newest end, where short-lived effects are.
    template <class T>
    static void addTo(std::vector<T*>& list, T* c) {
        list.push_back(c);
    }
    template <class T>
    static void removeFrom(std::vector<T*>& list, T* c) {
        const auto it = std::find(list.rbegin(), list.rend(), c);
        if (it != list.rend()) list.erase(std::next(it).base());
    }
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<LineRenderer*> lineRenderers;
    std::vector<UIGraphic*> uiGraphics;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;

    // The camera the window shows and the audio listener follows: the first enabled
    // camera on an object tagged "MainCamera", else the first enabled camera; null when
    // the scene has none.
    Camera* mainCamera() const;

    // --- named meshes ----------------------------------------------------------------
    // Registering a name again replaces the mesh (renderers pick it up next frame).
    void registerMesh(const std::string& name, MeshData mesh);
    void registerMesh(const std::string& name, std::shared_ptr<MeshData> mesh);
    // A registered mesh or a built-in ("sphere", "cube", "quad", "torus", "cylinder",
    // "ring"); null for an unknown name.
    std::shared_ptr<const MeshData> mesh(const std::string& name);
    bool hasMesh(const std::string& name);

    // --- named textures ----------------------------------------------------------------
    // An invalid image (size not matching its pixels) is refused with false.
    bool registerTexture(const std::string& name, TextureData texture);
    // A texture made only when something first asks for it by name (then registered as
    // above, and the maker dropped): for large art a session may never show, so it
    // takes no memory until then. Replaces an earlier maker of that name; a name that
    // already has a texture keeps it until the maker runs, which it then does at once.
    void registerTextureMaker(const std::string& name, std::function<TextureData()> make);
    // A texture or a maker is registered under the name (nothing is made to find out).
    bool knowsTexture(const std::string& name) const { return registered_.count(name) || makers_.count(name); }
    // Registered or built-in: "white", "glow" (soft radial falloff), "circle" (smooth
    // disc), "ring", "star" (five points), "spark" (streak), "gem" (a cut jewel). A
    // registered texture wins over a built-in of the same name. Null for an unknown name.
    const TextureData* texture(const std::string& name);
    bool hasTexture(const std::string& name) { return texture(name) != nullptr; }
    // True for a built-in shape name that content has not replaced with its own texture.
    bool isBuiltinTexture(const std::string& name) const;

    RenderStats stats;

private:
    std::unordered_map<std::string, std::shared_ptr<const MeshData>> meshes_;
    std::unordered_map<std::string, std::unique_ptr<TextureData>> textures_;
    std::unordered_map<std::string, bool> registered_;  // names content registered
    std::unordered_map<std::string, std::function<TextureData()>> makers_;  // not yet made
};

}  // namespace quellix::platform
