#pragma once
// The audio backend interface: the engine calls update() once per frame after rendering
// so the backend can follow its sources' positions and start or stop their voices.
namespace quellix::platform {

class Engine;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void update(Engine& engine) = 0;
};

}  // namespace quellix::platform
