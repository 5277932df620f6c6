#pragma once
// The headless renderer: draws nothing. The engine uses it whenever no window backend
// is set, so a headless run walks the same frame as a windowed one.
#include "platform/core/Renderer.h"

namespace quellix::platform {

class NullRenderer final : public Renderer {
public:
    void render(Engine& engine) override;
    bool drawsPixels() const override { return false; }
};

}  // namespace quellix::platform
