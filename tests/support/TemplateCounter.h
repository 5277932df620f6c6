#pragma once
// Counts how often a registered template is made, by wrapping its builder. The object
// it makes is unchanged, so a test sees the real content and still knows how many there
// were (one-shot effects remove themselves, so looking for them afterwards is unreliable).
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace quellix::testing {

class TemplateCounter {
public:
    TemplateCounter(platform::Engine& engine, const std::string& name) : count_(std::make_shared<int>(0)) {
        const platform::TemplateRegistry::Builder* b = engine.templates().find(name);
        if (!b) return;
        engine.templates().add(name, [inner = *b, count = count_](platform::Engine& e) {
            ++*count;
            return inner(e);
        });
        found_ = true;
    }
    int count() const { return *count_; }
    bool found() const { return found_; }

private:
    std::shared_ptr<int> count_;
    bool found_ = false;
};

}  // namespace quellix::testing
