/*
 * Emits and moves short-lived particles on the CPU. Play appends a burst to whatever is still
 * alive, drawing directions, speeds and lifetimes from a per-system generator; Update then
 * advances them by the frame time through Simulate, which drops the expired.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace rt {

namespace {
/// Seeds of the engine's particle systems: each system starts its own stream, so the same scene run the same
/// way gives the same sparks, and the game's random sequence is never touched.
struct ParticleSeeds final : Subsystem {
    explicit ParticleSeeds(Engine&) {}
    uint64_t next = 0x9E3779B97F4A7C15ull;
};
} // namespace

float ParticleSystem::Next() {
    // Zero means not yet seeded. A xorshift state of zero would stay zero forever, so the low bit
    // is forced on.
    if (rng_ == 0) rng_ = (gameObject().engine().Get<ParticleSeeds>().next += 0x9E3779B97F4A7C15ull) | 1;
    rng_ ^= rng_ << 13, rng_ ^= rng_ >> 7, rng_ ^= rng_ << 17;
    // The top 24 bits fit a float exactly, so the result can reach 0 but never 1.
    return float(rng_ >> 40) / float(1 << 24);
}

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    Vec3 origin = transform().position();
    Quat rot = transform().rotation();
    Vec3 s = transform().lossyScale();
    float scale = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
    // The angle is measured from the axis to the cone's edge: 60 degrees gives 0.5, so cz falls
    // between 0.5 and 1.
    float cosMax = std::cos(Clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
    particles_.reserve(particles_.size() + size_t(std::max(burstCount, 0)));
    for (int i = 0; i < burstCount; ++i) {
        // Uniform over the spherical cap around local up.
        float cz = 1.0f - Next() * (1.0f - cosMax);
        float sz = std::sqrt(std::fmax(0.0f, 1.0f - cz * cz));
        float phi = Next() * 2.0f * kPi;
        Vec3 dir = rot * Vec3{sz * std::cos(phi), cz, sz * std::sin(phi)};
        Particle p;
        p.position = origin;
        p.velocity = dir * (speed * scale * (1.0f + speedSpread * (Next() * 2.0f - 1.0f)));
        // A lifetime of 0.6 gives 0.45 to 0.75 seconds; the floor keeps age / lifetime from
        // dividing by zero.
        p.lifetime = std::fmax(0.01f, lifetime * (0.75f + 0.5f * Next()));
        p.size = size * scale;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() {
    if (!particles_.empty()) Simulate(Time::deltaTime());
}

Bounds ParticleSystem::bounds() const {
    Vec3 c = transform().position();
    Bounds b{c, c};
    for (const Particle& p : particles_)
        b.Encapsulate(p.position);
    return b;
}

} // namespace rt
