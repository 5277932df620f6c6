#pragma once
// Object templates by name. A builder makes a new object tree with its components and
// returns the root; Engine::instantiate looks the name up, so a missing template is a log
// line and a null result rather than a crash.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quellix::platform {

class Engine;
class GameObject;

class TemplateRegistry {
public:
    using Builder = std::function<GameObject*(Engine&)>;

    void add(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
    bool has(const std::string& name) const { return builders_.count(name) != 0; }
    const Builder* find(const std::string& name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> names() const;

private:
    std::unordered_map<std::string, Builder> builders_;
};

}  // namespace quellix::platform
