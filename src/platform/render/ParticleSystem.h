#pragma once
// Bursts of small billboards (the sparks of a cut). Particles are simulated on the CPU in game time, in world
// space, so a headless run and a drawn run go through the same states. The object's scale multiplies the size
// and speed of new particles.

#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"

namespace rt {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;      ///< seconds
    float lifetime = 1; ///< seconds
    float size = 0.1f;  ///< world units
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem() : Renderer(RendererKind::Particles) { shadowCasting = false; }

    /// Particles emitted by one Play().
    int burstCount = 20;
    float lifetime = 0.6f;    ///< seconds
    float speed = 4.0f;       ///< world units per second
    float speedSpread = 0.5f; ///< each particle's speed × (1 ± this)
    float size = 0.2f;        ///< world units
    float endSize = 0.0f;     ///< size at the end of life, relative to `size` (0 shrinks to nothing)
    Rgba startColor = Rgba::White();
    Rgba endColor{1, 1, 1, 0}; ///< colour at the end of life
    /// Acceleration, world units per second² (negative y falls).
    float gravity = -9.81f;
    /// Emission cone around the object's up axis, degrees (180 = every direction).
    float coneAngle = 60.0f;
    /// Emit a burst before the first frame (after the copy was placed and scaled).
    bool playOnAwake = true;

    /// Emits one burst now.
    void Play();
    /// Removes every particle.
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour and size of a particle at its age.
    Rgba ColorOf(const Particle& p) const { return Rgba::Lerp(startColor, endColor, p.age / p.lifetime); }
    float SizeOf(const Particle& p) const {
        return p.size * LerpUnclamped(1.0f, endSize, Clamp01(p.age / p.lifetime));
    }

    /// Moves the particles by `dt` seconds and removes the dead.
    void Simulate(float dt);

    void Start() override;
    void Update() override;
    Bounds bounds() const override;

    RT_CLONEABLE(ParticleSystem)
    ParticleSystem(const ParticleSystem& o)
        : Renderer(o), burstCount(o.burstCount), lifetime(o.lifetime), speed(o.speed),
          speedSpread(o.speedSpread), size(o.size), endSize(o.endSize), startColor(o.startColor),
          endColor(o.endColor), gravity(o.gravity), coneAngle(o.coneAngle), playOnAwake(o.playOnAwake) {}

private:
    float Next(); ///< 0..1 from the system's own generator (the game's random sequence stays untouched)

    std::vector<Particle> particles_;
    uint64_t rng_ = 0;
};

} // namespace rt
