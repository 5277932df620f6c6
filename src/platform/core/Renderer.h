#pragma once
// The rendering backend interface. The game never calls it: the engine calls render()
// once per frame (step 7) and the backend draws what the scene's renderer, particle, UI
// and camera components describe.
namespace quellix::platform {

class Engine;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(Engine& engine) = 0;
    // False for a backend that makes no pictures (headless): content can skip painting
    // textures nobody will see.
    virtual bool drawsPixels() const { return true; }
};

}  // namespace quellix::platform
