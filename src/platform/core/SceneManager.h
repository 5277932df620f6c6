#pragma once
// Scenes by name and build index. A scene is a builder that populates the engine with
// its objects. load() only records the request: the switch happens in the end-of-frame
// pass, after destruction. Then every object not marked to survive loads is disabled and
// destroyed (children first), the scene's builder runs, and `sceneLoaded` is raised with
// the scene's name and index; the new objects start in the next frame.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace quellix::platform {

class Engine;

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;

    // Adding a name again replaces that scene's index and builder.
    void add(std::string name, int buildIndex, Builder builder);
    bool has(const std::string& name) const;

    // Requests a load at the end of this frame; an unknown scene is logged and ignored.
    bool load(const std::string& name);
    bool load(int buildIndex);

    const std::string& activeName() const { return activeName_; }
    int activeIndex() const { return activeIndex_; }
    bool loadPending() const { return pending_.has_value(); }
    int loadCount() const { return loadCount_; }

    Event<const std::string&, int> sceneLoaded;
    // Raised when a load is asked for (name, build index), before it takes effect.
    Event<const std::string&, int> loadRequested;
    // Frames a load waits after the one it was asked in. Building a scene holds the game
    // still for a moment; with one frame of waiting, what the request put up (a loading
    // sign) has reached the screen before that. 0 loads at the end of the asking frame.
    int holdFrames = 0;

private:
    friend class Engine;
    struct Entry {
        std::string name;
        int buildIndex;
        Builder builder;
    };
    const Entry* byName(const std::string& name) const;
    const Entry* byIndex(int index) const;

    Engine* engine_ = nullptr;
    std::vector<Entry> scenes_;
    std::optional<std::size_t> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
    int loadCount_ = 0;
    int holdLeft_ = 0;
    void request(std::size_t index);
};

}  // namespace quellix::platform
