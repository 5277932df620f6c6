#pragma once
namespace quellix::platform {

// A part of the engine that a platform layer above the core provides: the physics world
// (platform/physics) and the presentation registries (platform/scene). Each is made by
// its accessor on Engine on first use — the accessor is defined in the subsystem's own
// layer, so the core links none of them — and is owned by the engine, which frees them
// after the scene's objects, the last made first.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    // Step 3 of a frame, after the FixedUpdate pass: one fixed step of this subsystem.
    virtual void fixedStep(float /*dt*/) {}
};

}  // namespace quellix::platform
