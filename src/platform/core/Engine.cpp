/*
 * Runs the frame loop over a scene's objects and carries their components from Awake to OnDestroy.
 * Activation queues components for Start, runPendingStarts empties that queue, and runPass then
 * calls the frame callbacks on those that have started. Destruction and scene loads are only
 * requested during a frame; destroyPass and endFrameLoad carry them out after rendering, so
 * callbacks do not free objects under a running pass. While activationHold_ is above zero, waking
 * is postponed, which lets a whole tree or scene be built first.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/AudioDevice.h"
#include "platform/core/FreedMemory.h"
#include "platform/core/Renderer.h"

namespace quellix::platform {

Engine::Engine() { scenes_.engine_ = this; }

Engine::~Engine() {
    // Tear the scene down in order so that every OnDisable / OnDestroy still sees a
    // working engine (and detaches its event handlers).
    for (auto& o : objects_)
        if (!o->parent_) destroy(o.get());
    // destroy only marks and queues; the callbacks run here, while the subsystems still exist.
    // These are released afterwards, last slot first.
    destroyPass();
    for (std::size_t i = subsystems_.size(); i-- > 0;) subsystems_[i].reset();
}

EngineSubsystem& Engine::addSubsystem(Subsystem s, std::unique_ptr<EngineSubsystem> system) {
    auto& slot = subsystems_[static_cast<std::size_t>(s)];
    // The first system in a slot stays. A later one is freed on return, and the caller gets the
    // one already there.
    if (!slot) slot = std::move(system);
    return *slot;
}

void Engine::removeInputSource(InputSource* s) {
    inputSources_.erase(std::remove(inputSources_.begin(), inputSources_.end(), s), inputSources_.end());
}

// --- objects ------------------------------------------------------------------------

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->serial_ = nextSerial_++;
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->linkParent(parent);
        parent->children_.push_back(raw);
        // Copied once at creation, so a child made under an inactive parent starts inactive;
        // registering and waking components is separate work.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        raw->layer_ = parent->layer_;
    }
    return raw;
}

GameObject* Engine::instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    const TemplateRegistry::Builder* b = templates_.find(templateName);
    if (!b) {
        log_.write("Missing template \"" + templateName + "\"");
        return nullptr;
    }
    // Components of the new tree wake only after the tree is built and placed, so a
    // builder can set fields first and Awake already sees the object's final pose.
    ++activationHold_;
    GameObject* root = (*b)(*this);
    if (root) {
        if (parent) root->setParent(parent, false);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    releaseActivation();
    return root;
}

void Engine::releaseActivation() {
    // Holds nest. If a builder instantiates another template, the count goes from 1 to 2, the
    // inner release stops at 1, and both trees wake at the outer release.
    if (--activationHold_ > 0) return;
    // Activation can build further trees; drain until nothing is waiting.
    while (!deferredActivation_.empty()) {
        // Swapped out first, because an Awake or OnEnable in the loop may queue more components
        // and would otherwise change the vector being walked.
        std::vector<Component*> batch;
        batch.swap(deferredActivation_);
        for (Component* c : batch)
            if (!c->destroyPending_ && c->gameObject_->activeInHierarchy()) activateComponent(c);
    }
}

void Engine::destroy(GameObject* obj) {
    // The mark makes a repeated request harmless and ends the recursion at subtrees that are
    // already queued.
    if (!obj || obj->destroyPending_) return;
    obj->destroyPending_ = true;
    for (auto& c : obj->components_) c->destroyPending_ = true;
    for (GameObject* ch : obj->children_) destroy(ch);
    // Queued after its children, so a batch lists descendants before their root; destroyPass
    // relies on the parent links, not on this order.
    destroyObjects_.push_back(obj);
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    destroyComponents_.push_back(c);
}

void Engine::keepAcrossLoads(GameObject* obj) {
    if (!obj) return;
    // A scene load tests survivesLoad_ on roots only, so a kept child would still go with its
    // parent unless it were detached first.
    if (obj->parent_) obj->setParent(nullptr, true);
    obj->survivesLoad_ = true;
}

GameObject* Engine::findByName(const std::string& name) const {
    // The first match in creation order wins; inactive objects and those marked for destruction
    // are passed over.
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* Engine::findByTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->destroyPending_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::findAllByTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// --- component lifecycle ------------------------------------------------------------

void Engine::registerComponent(Component* c) {
    if (!c->callbacks_) return;
    // Joins all three passes at first; runPass takes it out of those it turns out not to override.
    fixedPass_.push_back(c);
    updatePass_.push_back(c);
    latePass_.push_back(c);
}

void Engine::activateComponent(Component* c) {
    if (c->destroyPending_) return;
    if (activationHold_ > 0) {
        deferredActivation_.push_back(c);
        return;
    }
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component or deactivated its object, in which case OnEnable
        // must not follow.
        if (c->destroyPending_ || !c->gameObject_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enabledCalled_) {
        // Set before the call, so that a nested activation from inside OnEnable does not run it a
        // second time.
        c->enabledCalled_ = true;
        c->OnEnable();
        // Switching off and on again before Start can queue a component twice; the started_ test
        // in runPendingStarts skips the second entry.
        if (!c->started_ && c->callbacks_) pendingStart_.push_back(c);
    }
}

void Engine::deactivateComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
        c->enabledConnections_.clear();
    }
    // Disabling a component alone leaves its routines running; they stop only when it is being
    // destroyed or its object is inactive.
    if (c->destroyPending_ || !c->gameObject_->activeInHierarchy()) routines_.stopOwnedBy(c);
}

void Engine::runPendingStarts() {
    while (!pendingStart_.empty()) {
        startBatch_.clear();
        startBatch_.swap(pendingStart_);
        for (Component* c : startBatch_) {
            // A component that is disabled by now leaves the queue without starting. Since
            // started_ stays false, its next OnEnable queues it again.
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// Walks by index up to the starting size, since a callback may append to the list and move its
// storage. The default callbacks set their bit in unusedPasses_, so a component that overrides
// only Update gets one FixedUpdate call and is then dropped from that list. Dropped entries become
// null and are erased after the loop, which keeps the indices steady and the order unchanged.
template <class Fn>
void Engine::runPass(std::vector<Component*>& list, std::uint8_t pass, Fn&& fn) {
    bool dropped = false;
    const std::size_t n = list.size();  // components made during the pass wait for the next
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (c->started_ && c->enabledCalled_ && !c->destroyPending_ && c->gameObject_->activeInHierarchy_ &&
            (!suspended_ || c->whileSuspended_))
            fn(c);
        if (c->unusedPasses_ & pass) {
            list[i] = nullptr;
            dropped = true;
        }
    }
    if (dropped) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// --- the frame ----------------------------------------------------------------------

void Engine::runFrame(float frameTime) {
    const float realDt = std::clamp(frameTime, 0.f, Time::kMaxFrameTime);
    time_.realDeltaTime_ = realDt;
    time_.realTime_ += realDt;
    ++time_.frameCount_;
    if (suspended_) {
        runSuspendedFrame();
        return;
    }
    const float dt = realDt;
    time_.deltaTime_ = dt;
    time_.time_ += dt;
    // Set before anything can start a routine, so routines begun in this frame count from its time
    // and number.
    routines_.setClock(time_.time_, time_.frameCount_);

    // 1. input
    input_.beginFrame();
    for (InputSource* s : inputSources_) s->poll(input_, time_.time_);
    input_.finishPoll(time_.realTime_);

    // 2. start
    runPendingStarts();

    // 3. physics
    time_.accumulator_ += dt;
    const double step = time_.fixedDeltaTime_;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and leaves about 0.01; a second such
    // frame makes 0.06 and runs three. The small slack lets a sum that rounding left just under a
    // step still count as one.
    while (time_.accumulator_ + 1e-9 >= step) {
        if (steps == Time::kMaxStepsPerFrame) {
            time_.accumulator_ = 0.0;
            break;
        }
        time_.inFixedStep_ = true;
        // Repeated for each step, so a component enabled by the previous step's callbacks or
        // contacts starts before its first FixedUpdate.
        runPendingStarts();
        runPass(fixedPass_, Component::kFixedPass, [](Component* c) { c->FixedUpdate(); });
        if (EngineSubsystem* physics = subsystem(Subsystem::Physics)) physics->fixedStep(time_.fixedDeltaTime_);
        time_.inFixedStep_ = false;
        time_.accumulator_ -= step;
        ++steps;
    }

    // 4. update
    runPendingStarts();
    runPass(updatePass_, Component::kUpdatePass, [](Component* c) { c->Update(); });

    // 5. routines
    routines_.resumeDue();

    // 6. late update
    runPass(latePass_, Component::kLatePass, [](Component* c) { c->LateUpdate(); });

    // 7. rendering and sound
    renderer_->render(*this);
    audio_->update(*this);

    // 8. end of frame
    destroyPass();
    endFrameLoad();
}

void Engine::runSuspendedFrame() {
    // The game's clock stands still: no time passes for it, no physics, no routines, and
    // only the components that run while suspended (whatever is in front of the game)
    // get their Update and LateUpdate. The picture, the sound and the end of the frame go on.
    time_.deltaTime_ = 0.f;
    input_.beginFrame();
    for (InputSource* s : inputSources_) s->poll(input_, time_.realTime_);
    input_.finishPoll(time_.realTime_);
    runPass(updatePass_, Component::kUpdatePass, [](Component* c) { c->Update(); });
    runPass(latePass_, Component::kLatePass, [](Component* c) { c->LateUpdate(); });
    renderer_->render(*this);
    audio_->update(*this);
    destroyPass();
    endFrameLoad();
}

void Engine::setSuspended(bool on) {
    // Without this test, repeating the current state would throw away physics time already
    // accumulated.
    if (on == suspended_) return;
    suspended_ = on;
    // Time that passed while suspended must not reach physics as a backlog.
    resetPhysicsAccumulator();
}

void Engine::destroyObjectNow(GameObject* obj) {
    // Children first, then the object's own components, in the order they were added.
    for (GameObject* ch : obj->children_) destroyObjectNow(ch);
    // All components are disabled before the first OnDestroy, so no sibling is still enabled when
    // one runs. The object is only flagged dead here; destroyPass frees it later.
    for (auto& c : obj->components_) {
        c->destroyPending_ = true;
        deactivateComponent(c.get());
    }
    for (auto& c : obj->components_) {
        c->OnDestroy();
        c->clearAnchor();
    }
    obj->dead_ = true;
}

void Engine::destroyPass() {
    bool any = false;
    // OnDisable and OnDestroy may ask for more destruction, so this repeats until both queues are
    // empty.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        while (!destroyComponents_.empty()) {
            std::vector<Component*> batch;
            batch.swap(destroyComponents_);
            for (Component* c : batch) {
                if (c->destroyPending_) continue;  // its object goes too, or it went already
                c->destroyPending_ = true;
                deactivateComponent(c);
                c->OnDestroy();
                c->clearAnchor();
                for (auto* pass : {&fixedPass_, &updatePass_, &latePass_})
                    std::replace(pass->begin(), pass->end(), c, static_cast<Component*>(nullptr));
                pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), c), pendingStart_.end());
                auto& list = c->gameObject_->components_;
                list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                           list.end());
            }
        }
        if (destroyObjects_.empty()) break;
        std::vector<GameObject*> batch;
        batch.swap(destroyObjects_);
        // Only roots of destroyed subtrees are walked; their descendants go with them.
        for (GameObject* o : batch) {
            if (o->dead_) continue;
            // The parent is queued as well and will take this object along. For a batch of child
            // then parent, the child is skipped here and destroyed first inside the parent's walk.
            if (o->parent_ && o->parent_->destroyPending_ && !o->parent_->dead_) continue;
            destroyObjectNow(o);
            any = true;
        }
        for (GameObject* o : batch) {
            // Only a parent that lives on needs its child list mended; dead parents are freed
            // along with their lists.
            if (o->dead_ && o->parent_ && !o->parent_->dead_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            }
        }
    }
    if (!any) return;
    // Must come before objects_ is trimmed: these tests read each component's gameObject_, which
    // the erase below frees.
    for (auto* pass : {&fixedPass_, &updatePass_, &latePass_}) {
        for (auto& c : *pass)
            if (c && c->gameObject_->dead_) c = nullptr;
        pass->erase(std::remove(pass->begin(), pass->end(), nullptr), pass->end());
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->gameObject_->dead_; }),
                        pendingStart_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->dead_; }),
                   objects_.end());
}

void Engine::endFrameLoad() {
    if (!scenes_.pending_) return;
    // The hold counts frame ends: with 2 left, two frames pass and the load happens at the end of
    // the third.
    if (scenes_.holdLeft_ > 0) {
        --scenes_.holdLeft_;
        return;
    }
    applySceneLoad();
}

void Engine::applySceneLoad() {
    const SceneManager::Entry entry = scenes_.scenes_[*scenes_.pending_];
    // Cleared before any callback runs, so a load requested while the old scene ends or the new
    // one wakes stays pending for a later frame.
    scenes_.pending_.reset();
    scenes_.holdLeft_ = 0;
    const auto began = std::chrono::steady_clock::now();
    for (auto& o : objects_)
        if (!o->parent_ && !o->survivesLoad_) destroy(o.get());
    // The old scene's OnDisable and OnDestroy run here, while the active name and index are still
    // its own.
    destroyPass();
    scenes_.activeName_ = entry.name;
    scenes_.activeIndex_ = entry.buildIndex;
    ++scenes_.loadCount_;
    time_.levelLoadTime_ = time_.time_;
    resetPhysicsAccumulator();
    // As in instantiate, nothing wakes until the builder is done; each Awake then finds the
    // complete scene and its new name.
    ++activationHold_;
    if (entry.builder) entry.builder(*this);
    releaseActivation();
    // What a scene change costs besides the fades: the maintainer's figure for it.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    const double trimMs = releaseFreedMemory();
    log_.writeParts("Scene \"", entry.name, "\" built in ", std::to_string(ms.count()), " ms (",
                    std::to_string(static_cast<int>(trimMs + 0.5)), " ms returning freed memory)");
    // Raised after the new components had Awake and OnEnable, but before their Start, which waits
    // for the next start pass.
    scenes_.sceneLoaded.raise(entry.name, entry.buildIndex);
}

bool Engine::loadSceneNow(const std::string& name) {
    // At once and outside a frame: nothing to announce, nothing to wait for.
    const SceneManager::Entry* entry = scenes_.byName(name);
    if (!entry) return scenes_.load(name);  // says there is no such scene
    // applySceneLoad takes an index, so the entry's position is stored, replacing any request
    // still waiting; the hold is not consulted.
    scenes_.pending_ = static_cast<std::size_t>(entry - scenes_.scenes_.data());
    applySceneLoad();
    return true;
}

}  // namespace quellix::platform
