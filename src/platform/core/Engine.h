#pragma once
// The engine object: owns the scene's objects and every service, and runs frames.
//
// One frame (runFrame), in this order:
//   1. time advances by the frame time; input is polled (Input::beginFrame, then sources);
//   2. Start runs for every enabled component that has not started yet;
//   3. physics: while the accumulator holds a fixed step (0.02 s; at most
//      Time::kMaxStepsPerFrame steps, the rest of a backlog is dropped) every active
//      component's FixedUpdate runs, the physics world steps, then trigger and collision
//      contacts are delivered;
//   4. Update of every active component;
//   5. routines that are due are resumed;
//   6. LateUpdate;
//   7. rendering (the renderer backend, if any);
//   8. end of frame: objects and components marked for destruction get OnDisable and
//      OnDestroy (children before parents) and are freed; a requested scene load happens.
// Every pass visits components in the order they were added, and only those that existed
// when the pass began. An object marked for destruction gets no further callbacks in the
// frame of the request (but is still there, and handles to it still read as set, until
// the end-of-frame pass). Nothing throws across a frame: recoverable problems are log lines.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/NullAudioDevice.h"
#include "platform/core/NullRenderer.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateRegistry.h"
#include "platform/core/Time.h"

namespace quellix::platform {

class Physics;
class SettingsStore;
class Renderer;
class AudioDevice;
struct Services;
class RenderWorld;
class SoundBank;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    TemplateRegistry& templates() { return templates_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    // The physics world (platform/physics defines it; made on first use).
    Physics& physics();
    // What the presentation backends read: the scene's renderers, cameras, UI, named
    // meshes and textures (RenderWorld.h), and the sound clips by name (SoundBank.h).
    // platform/scene defines both; each is made on first use.
    RenderWorld& renderWorld();
    SoundBank& sounds();

    // The subsystems' slots, for their accessors.
    enum class Subsystem : std::uint8_t { Physics, RenderWorld, Sounds, Count };
    EngineSubsystem* subsystem(Subsystem s) const { return subsystems_[static_cast<std::size_t>(s)].get(); }
    // Fills an empty slot (and steps a physics subsystem from then on); returns what the
    // slot holds.
    EngineSubsystem& addSubsystem(Subsystem s, std::unique_ptr<EngineSubsystem> system);

    // Optional services; the engine runs without them.
    SettingsStore* settings() const { return settings_; }
    void setSettings(SettingsStore* s) { settings_ = s; }
    // The presentation backends (Backend.h); never null: without a window they are the
    // headless NullRenderer and NullAudioDevice, and setting null restores those.
    Renderer* renderer() const { return renderer_; }
    void setRenderer(Renderer* r) { renderer_ = r ? r : &nullRenderer_; }
    AudioDevice* audio() const { return audio_; }
    void setAudio(AudioDevice* a) { audio_ = a ? a : &nullAudio_; }
    void addInputSource(InputSource* s) { inputSources_.push_back(s); }
    void removeInputSource(InputSource* s);
    // Services the game needs that are not engine features (ads, web, clock, device).
    Services* services() const { return services_; }
    void setServices(Services* s) { services_ = s; }

    // --- objects -----------------------------------------------------------------
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Makes a new object tree from a named template; null and a log line when missing.
    GameObject* instantiate(const std::string& templateName, const Vec3& position = Vec3(0.f),
                            const Quat& rotation = kIdentity, GameObject* parent = nullptr);
    // Marks an object and its descendants for destruction at the end of the frame.
    void destroy(GameObject* obj);
    void destroy(Component* c);
    // Keeps an object (a root) alive across scene loads.
    void keepAcrossLoads(GameObject* obj);

    GameObject* findByName(const std::string& name) const;
    GameObject* findByTag(const std::string& tag) const;
    std::vector<GameObject*> findAllByTag(const std::string& tag) const;
    // Every object, active or not, in creation order (for checks over a whole scene).
    std::vector<GameObject*> allObjects() const;
    template <class T>
    T* findComponent() const {
        for (const auto& o : objects_)
            if (!o->destroyPending_)
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    std::size_t objectCount() const { return objects_.size(); }

    // --- running -----------------------------------------------------------------
    // Runs one frame of frameTime seconds (clamped to Time::kMaxFrameTime).
    void runFrame(float frameTime);
    // Loads a scene at once, outside a frame (start-up and tests).
    bool loadSceneNow(const std::string& name);
    long long frame() const { return time_.frameCount_; }
    void setFixedDeltaTime(float dt) { time_.fixedDeltaTime_ = dt; }
    // Drops the accumulated physics time (after a pause, a load, a stall).
    void resetPhysicsAccumulator() { time_.accumulator_ = 0.0; }
    // Suspended, the game stands still beneath something that holds the whole view (a
    // full-view ad, as a phone suspends a game under another app): a frame then only
    // advances Time::realTime, polls input, runs Update and LateUpdate of the components
    // that run while suspended (Component::runWhileSuspended), renders, and ends the frame
    // as usual (destruction, a requested load). Game time, physics, FixedUpdate, Start
    // and routines wait until it is lifted.
    void setSuspended(bool on);
    bool suspended() const { return suspended_; }

private:
    friend class Component;
    friend class GameObject;

    void registerComponent(Component* c);
    void activateComponent(Component* c);    // Awake / OnEnable as due
    void deactivateComponent(Component* c);  // OnDisable, stop routines
    void runPendingStarts();
    void destroyPass();
    void destroyObjectNow(GameObject* obj);
    void applySceneLoad();
    void endFrameLoad();
    void runSuspendedFrame();
    void releaseActivation();
    template <class Fn>
    void runPass(std::vector<Component*>& list, std::uint8_t pass, Fn&& fn);

    Log log_;
    Time time_;
    Random random_;
    Input input_;
    TemplateRegistry templates_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    std::array<std::unique_ptr<EngineSubsystem>, static_cast<std::size_t>(Subsystem::Count)> subsystems_;
    SettingsStore* settings_ = nullptr;
    NullRenderer nullRenderer_;
    NullAudioDevice nullAudio_;
    Renderer* renderer_ = &nullRenderer_;
    AudioDevice* audio_ = &nullAudio_;
    Services* services_ = nullptr;
    std::vector<InputSource*> inputSources_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    // Per frame pass, in creation order: the callback-bearing components, less those found
    // not to override that pass.
    std::vector<Component*> fixedPass_, updatePass_, latePass_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<Component*> deferredActivation_;
    int activationHold_ = 0;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::uint64_t nextSerial_ = 1;
    bool suspended_ = false;
};

}  // namespace quellix::platform
