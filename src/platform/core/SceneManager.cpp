/*
 * Keeps the scene list and turns a load by name or build index into one pending request. Both
 * lookups end in request(), which stores the position in the list, sets the wait and raises
 * loadRequested. The builder is not run here.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"

namespace quellix::platform {

void SceneManager::add(std::string name, int buildIndex, Builder builder) {
    for (auto& s : scenes_)
        if (s.name == name) {
            // Replaced in place, so a pending position still points at the same scene.
            s.buildIndex = buildIndex;
            s.builder = std::move(builder);
            return;
        }
    scenes_.push_back(Entry{std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::has(const std::string& name) const { return byName(name) != nullptr; }

const SceneManager::Entry* SceneManager::byName(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneManager::Entry* SceneManager::byIndex(int index) const {
    // When scenes share a build index, the one added first wins.
    for (const auto& s : scenes_)
        if (s.buildIndex == index) return &s;
    return nullptr;
}

bool SceneManager::load(const std::string& name) {
    const Entry* e = byName(name);
    if (!e) {
        if (engine_) engine_->log().write("Scene not found: \"" + name + "\"");
        return false;
    }
    // A position stays right when the vector grows, where a pointer would not.
    request(static_cast<std::size_t>(e - scenes_.data()));
    return true;
}

bool SceneManager::load(int buildIndex) {
    const Entry* e = byIndex(buildIndex);
    if (!e) {
        if (engine_) engine_->log().write("Scene not found: build index " + std::to_string(buildIndex));
        return false;
    }
    request(static_cast<std::size_t>(e - scenes_.data()));
    return true;
}

void SceneManager::request(std::size_t index) {
    const bool fresh = !pending_;
    pending_ = index;
    if (!fresh) return;  // a second request in the wait replaces the scene, not the wait
    holdLeft_ = holdFrames;
    // pending_ is already set here, so a handler that calls load() swaps the scene without raising
    // the event again.
    loadRequested.raise(scenes_[index].name, scenes_[index].buildIndex);
}

}  // namespace quellix::platform
