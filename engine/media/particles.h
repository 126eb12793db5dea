// A particle emitter: its settings, play/stop, and a simulation of its
// particles that the renderer draws. The simulation uses its own random
// generator, seeded from the run's seed and the object's name, so that runs
// repeat exactly and visuals never disturb the game's seeded randomness.
// Particles live in world space: moving the emitter leaves them behind.
//
//   obj.particles()->play();   // "particles" event {name, action: play}
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Object;

struct ParticleDef {
    std::string image = "particle";  // catalogue image for each particle
    float rate = 30;                 // particles per second while emitting
    int burst = 0;                   // particles emitted at once on play
    float duration = 1;              // seconds of emission per play
    bool loop = false;               // emit until stopped
    float lifetimeMin = 0.6f, lifetimeMax = 1.2f;
    float speedMin = 1, speedMax = 3;
    float angleMin = 60, angleMax = 120;  // degrees, 90 = up
    float gravity = -4;                   // world units / s^2 on y
    float sizeStart = 0.2f, sizeEnd = 0.05f;
    std::vector<Colour> colours{{1, 1, 1, 1}};  // start colours, one picked per particle
    float fadeOut = 1;                          // alpha multiplier reached at end of life
    Vec2 area{0, 0};                            // emission box around the object
    bool playOnCreate = false;                  // starts as the object is created
};

struct Particle {
    Vec2 position, velocity;
    float age = 0, lifetime = 1;
    Colour colour;
};

class Particles {
public:
    Particles(Object& owner, ParticleDef def);

    const ParticleDef& def() const { return def_; }
    bool playing() const { return emitting_; }
    void play();
    void stop();  // stops emitting; live particles fade out

    void simulate(float dt);
    const std::vector<Particle>& live() const { return live_; }
    float sizeAt(const Particle& p) const;
    Colour colourAt(const Particle& p) const;

private:
    void spawn();

    Object* owner_;
    ParticleDef def_;
    bool emitting_ = false;
    float emitted_ = 0, elapsed_ = 0;
    std::vector<Particle> live_;
    std::minstd_rand rng_{12345u};
};

}  // namespace engine
