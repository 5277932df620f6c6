#include "platform/scene/ParticleSystem.h"

#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::platform {

ParticleSystem::ParticleSystem(int capacity) {
    pool_.resize(static_cast<std::size_t>(std::max(capacity, 1)));
    births_.resize(pool_.size());
}

void ParticleSystem::Awake() {
    // Each system its own stream, seeded from its object's serial so runs repeat.
    rng_ = static_cast<std::uint32_t>(gameObject().serial() * 2654435761u) | 1u;
}

void ParticleSystem::OnEnable() {
    RenderWorld::addTo(engine().renderWorld().particleSystems, this);
    // A system made in code gets its fields set after it is added (and enabled), so
    // the automatic start waits for Start; later enables start it at once.
    if (playOnAwake && started_) play();
}

void ParticleSystem::Start() {
    started_ = true;
    if (playOnAwake && !playing_) play();
}

void ParticleSystem::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().particleSystems, this); }

void ParticleSystem::play() {
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    cycleTime_ = 0.f;
    rateCarry_ = distanceCarry_ = 0.f;
    havePrevious_ = false;
    delayLeft_ = startDelay;
    if (burstCount > 0 && delayLeft_ <= 0.f) emit(burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = emitting_ = false;
    if (clearParticles) clear();
}

float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::emit(int n) {
    if (!gameObject().activeInHierarchy()) return;
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rotation = emitterRotation();
    for (int i = 0; i < n; ++i) spawn(origin, rotation);
}

// Only a cone points anywhere: a sphere sends its particles every way alike, so its
// emitter's world rotation (a walk up the parent chain) is not needed.
Quat ParticleSystem::emitterRotation() const {
    return shape == ParticleShape::Cone ? transform().rotation() : kIdentity;
}

void ParticleSystem::spawn(const Vec3& origin, const Quat& rotation) {
    if (count_ >= capacity()) return;
    Birth& b = births_[static_cast<std::size_t>(count_)];
    Particle& p = pool_[static_cast<std::size_t>(count_++)];
    auto vary = [this](float v) { return v * (1.f + randomness * (random01() * 2.f - 1.f)); };
    b.cone = shape == ParticleShape::Cone;
    if (b.cone) {
        // Uniform over the spherical cap around +z.
        if (coneAngle != coneCosOf_) {
            coneCosOf_ = coneAngle;
            coneCos_ = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 180.f)));
        }
        b.z = 1.f - random01() * (1.f - coneCos_);
        b.rotation = rotation;
    } else {
        b.z = random01() * 2.f - 1.f;  // uniform over the whole sphere
    }
    b.turn = random01();
    b.origin = origin;
    b.offset = shapeRadius > 0.f ? shapeRadius * random01() : 0.f;
    b.speed = vary(startSpeed);
    b.resolved = false;
    p.color = startColor;
    p.size = std::max(0.f, vary(startSize));
    p.age = 0.f;
    p.lifetime = std::max(1e-3f, vary(lifetime));
    b.born = clock_;
    b.dies = clock_ + p.lifetime;
    nextDeath_ = std::min(nextDeath_, b.dies);
    placed_ = false;
}

void ParticleSystem::LateUpdate() {
    float dt = engine().time().frameDeltaTime();
    simulate(dt);
    if (!emitting_) {
        if (playing_ && count_ == 0 && !looping) playing_ = false;
        return;
    }
    if (delayLeft_ > 0.f) {
        // Still waiting: playing, nothing emitted yet. The cycle starts within the frame
        // the wait ends in, and only the rest of that frame counts towards it.
        delayLeft_ -= dt;
        if (delayLeft_ > 0.f) return;
        dt = -delayLeft_;
        delayLeft_ = 0.f;
        if (burstCount > 0) emit(burstCount);
    }
    cycleTime_ += dt;
    float emitTime = dt;
    bool burst = false;
    if (cycleTime_ >= duration) {
        if (looping) {
            // Next cycle: repeat the burst, keep the rate running.
            cycleTime_ = duration > 0.f ? std::fmod(cycleTime_, duration) : 0.f;
            burst = burstCount > 0;
        } else {
            emitTime = std::max(0.f, dt - (cycleTime_ - duration));
            emitting_ = false;
        }
    }
    rateCarry_ += rateOverTime * emitTime;
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    // The emitter's pose is read only in frames that emit (or follow a moving emitter):
    // most systems spend most frames just ageing their particles.
    if (!burst && n == 0 && rateOverDistance <= 0.f) {
        if (!emitting_ && count_ == 0) playing_ = false;
        return;
    }
    const Vec3 pos = transform().position();
    const Quat rot = emitterRotation();
    if (burst) emit(burstCount);
    if (rateOverDistance > 0.f) {
        if (havePrevious_) distanceCarry_ += glm::length(pos - previousPosition_) * rateOverDistance;
        const int d = static_cast<int>(distanceCarry_);
        distanceCarry_ -= static_cast<float>(d);
        // Spread distance-driven particles along the path moved, so a fast trail has no gaps.
        for (int i = 0; i < d; ++i) {
            const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(d);
            spawn(havePrevious_ ? Lerp(previousPosition_, pos, f) : pos, rot);
        }
    }
    previousPosition_ = pos;
    havePrevious_ = true;
    for (int i = 0; i < n; ++i) spawn(pos, rot);
    if (!emitting_ && count_ == 0) playing_ = false;
}

void ParticleSystem::clear() {
    count_ = 0;
    nextDeath_ = kNever;
}

void ParticleSystem::simulate(float dt) {
    placed_ = false;
    if (count_ == 0) {
        clock_ = 0.f;  // a fresh start keeps the clock's precision
        return;
    }
    clock_ += dt;
    if (clock_ > 4096.f) {
        // An emitter that never rests: times move back to keep their precision.
        for (int i = 0; i < count_; ++i) {
            births_[static_cast<std::size_t>(i)].born -= clock_;
            births_[static_cast<std::size_t>(i)].dies -= clock_;
        }
        nextDeath_ -= clock_;
        clock_ = 0.f;
    }
    if (clock_ < nextDeath_) return;
    nextDeath_ = kNever;
    int i = 0;
    while (i < count_) {
        Birth& b = births_[static_cast<std::size_t>(i)];
        if (clock_ >= b.dies) {
            // Swap the last live particle in: order does not matter for additive glow.
            --count_;
            pool_[static_cast<std::size_t>(i)] = pool_[static_cast<std::size_t>(count_)];
            b = births_[static_cast<std::size_t>(count_)];
            continue;
        }
        nextDeath_ = std::min(nextDeath_, b.dies);
        ++i;
    }
}

const Particle* ParticleSystem::particles() const {
    if (placed_) return pool_.data();
    placed_ = true;
    // v' = -drag v - g y: v(t) = v0 e^(-drag t) - (g / drag)(1 - e^(-drag t)) y, and its integral.
    const Vec3 down(0.f, -gravity, 0.f);
    const float k = std::max(0.f, drag);
    for (int i = 0; i < count_; ++i) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        Birth& b = births_[static_cast<std::size_t>(i)];
        if (!b.resolved) {
            const float r = std::sqrt(std::max(0.f, 1.f - b.z * b.z));
            const float a = b.turn * 2.f * std::numbers::pi_v<float>;
            Vec3 dir(r * std::cos(a), r * std::sin(a), b.z);
            if (b.cone) dir = b.rotation * dir;
            b.origin += dir * b.offset;
            b.velocity = dir * b.speed;
            b.resolved = true;
        }
        const float t = p.age = clock_ - b.born;
        if (k > 1e-4f) {
            const float fade = std::exp(-k * t);
            const float gone = (1.f - fade) / k;  // integral of e^(-k s) over the age
            p.velocity = b.velocity * fade + down * gone;
            p.position = b.origin + b.velocity * gone + down * ((t - gone) / k);
        } else {
            p.velocity = b.velocity + down * t;
            p.position = b.origin + b.velocity * t + down * (0.5f * t * t);
        }
    }
    return pool_.data();
}

}  // namespace quellix::platform
