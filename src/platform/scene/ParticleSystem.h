#pragma once
// A CPU particle emitter with a fixed pool: the capacity is allocated once when the
// component is made, and a frame never allocates (a full pool skips new particles).
//
// Timing: the system simulates in its own LateUpdate, in headless runs too, so
// isPlaying() and particleCount() read the same with and without a window; it is cheap
// (a few hundred particles of plain arithmetic). Randomness comes from the system's own
// generator, so effects never disturb the game's seeded random stream.
//
// A frame only moves the system's clock on and, when one is due, lets particles die.
// Their age, and where they are (from where and how fast they were born, with gravity
// and drag in closed form), are worked out when they are read — once a frame by a
// renderer, never in a headless run.
//
// play() starts a cycle of `duration` seconds: burstCount particles at once, then
// rateOverTime per second and rateOverDistance per unit the emitter moves. Looping
// systems repeat the cycle (and the burst) forever. isPlaying() is true from play()
// until stop(), or — for a non-looping system — until the cycle is over and its last
// particle has died. stop() ends emission; live particles finish their lives.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace quellix::platform {

enum class ParticleShape {
    Sphere,  // directions spread over the whole sphere, from within shapeRadius
    Cone,    // directions within coneAngle degrees of the emitter's forward (+z)
};

struct Particle {
    Vec3 position{0.f};  // world space
    Vec3 velocity{0.f};
    Color color;
    float size = 1.f;
    float age = 0.f;
    float lifetime = 1.f;
};

class ParticleSystem : public Component {
public:
    explicit ParticleSystem(int capacity = 256);

    // --- emission --------------------------------------------------------------------
    Color startColor{1.f, 1.f, 1.f, 1.f};
    float startSize = 0.2f;
    float startSpeed = 1.f;
    float lifetime = 1.f;
    float randomness = 0.25f;       // ± fraction applied to size, speed and lifetime
    float rateOverTime = 10.f;      // particles per second while emitting
    float rateOverDistance = 0.f;   // particles per world unit the emitter moves
    int burstCount = 0;             // at the start of every cycle
    float duration = 1.f;
    bool looping = true;
    bool playOnAwake = true;        // play() on Start, and whenever enabled again
    float startDelay = 0.f;         // seconds from play() to the first burst and emission
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.f;
    float coneAngle = 25.f;         // degrees, for ParticleShape::Cone

    // --- over the particle's life ----------------------------------------------------
    float endSizeFactor = 1.f;      // size at death relative to its start size
    float endAlpha = 0.f;           // alpha at death (fades out by default)
    float gravity = 0.f;            // units/s² along -y
    float drag = 0.f;               // fraction of speed lost per second
    float stretch = 0.f;            // >0 draws particles as streaks along their velocity

    // --- look --------------------------------------------------------------------------
    bool additive = true;           // additive glow; false blends by alpha
    std::string texture = "glow";   // a RenderWorld texture name
    // Drawn as a kept-round body is (MeshRenderer::keepRound): where the window shows the
    // system's object straight on, so the particles of a body at the edge of a wide view
    // stay about it rather than spread into the stretched shape it no longer has.
    bool keepRound = false;

    // --- control -------------------------------------------------------------------------
    void play();
    void stop(bool clearParticles = false);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Emits n particles now, whether playing or not (a pool that is full takes fewer).
    void emit(int n);
    void clear();

    int capacity() const { return static_cast<int>(pool_.size()); }
    int particleCount() const { return count_; }
    // The live particles, with their positions and velocities as of now.
    const Particle* particles() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    float random01();
    Quat emitterRotation() const;
    void spawn(const Vec3& origin, const Quat& rotation);
    void simulate(float dt);

    // Where, when and how fast a particle was born, and when it dies (system clock).
    // The direction is kept as its two draws until the particle is first read.
    struct Birth {
        Vec3 origin{0.f};
        Vec3 velocity{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};  // the emitter's, for a cone
        float z = 0.f, turn = 0.f;           // the direction's height and its angle (0..1)
        float offset = 0.f, speed = 0.f;     // from the emitter's origin; along the direction
        float born = 0.f, dies = 0.f;
        bool cone = false, resolved = false;
    };
    static constexpr float kNever = 3.0e38f;

    mutable std::vector<Particle> pool_;
    mutable std::vector<Birth> births_;  // alongside pool_
    int count_ = 0;
    mutable bool placed_ = true;  // pool_ ages and positions are up to date
    float clock_ = 0.f;           // seconds this system has simulated
    float nextDeath_ = kNever;    // the earliest death among the live particles
    float coneCos_ = 1.f, coneCosOf_ = -1.f;  // cos of coneAngle, and the angle it is of
    bool playing_ = false, emitting_ = false;
    bool started_ = false;
    float cycleTime_ = 0.f;
    float delayLeft_ = 0.f;       // of startDelay, before the first cycle begins
    float rateCarry_ = 0.f, distanceCarry_ = 0.f;
    bool havePrevious_ = false;
    Vec3 previousPosition_{0.f};
    std::uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace quellix::platform
