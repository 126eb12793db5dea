/*
 * Spawns particles from an emitter's settings, moves them, and works out their size and alpha from
 * their age. play() resets the counters and spawns the burst; simulate() then moves and expires
 * the live particles before adding those the rate owes, so a new one starts at age 0 and first
 * moves on the next call. Stopping, or reaching the end of the duration, ends emission only:
 * simulate() must go on being called for the remaining particles to age out.
 */
#include "engine/media/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// Sixty steps of 1/60 s add up to a hair under a second in floats; that still counts as one.
constexpr float kSlack = 1e-4f;

// FNV-1a: a stable per-emitter seed, whatever the standard library.
std::uint32_t hashName(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

void report(Object& owner, const char* action) {
    owner.engine().events().emit("particles", [&] { return EventFields{{"name", owner.name()}, {"action", action}}; });
}

}  // namespace

Particles::Particles(Object& owner, ParticleDef def) : owner_(&owner), def_(std::move(def)) {
    // minstd_rand must not be seeded with 0.
    rng_.seed((owner.engine().config().seed ^ hashName(owner.name())) % 2147483646u + 1u);
    // The generator is seeded first, because play() may spawn a burst that draws from it.
    if (def_.playOnCreate) play();
}

void Particles::play() {
    emitting_ = true;
    // A replay restarts the count but keeps the live particles. The burst is not added to
    // emitted_, so it comes on top of the rate.
    elapsed_ = 0;
    emitted_ = 0;
    report(*owner_, "play");
    for (int i = 0; i < def_.burst; ++i) spawn();
}

void Particles::stop() {
    emitting_ = false;
    report(*owner_, "stop");
}

void Particles::spawn() {
    auto uniform = [this](float lo, float hi) {
        // Both ends can be reached: u runs from 0 to 1 inclusive.
        float u = static_cast<float>(rng_() - std::minstd_rand::min()) /
                  static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
        return lo + (hi - lo) * u;
    };
    Particle p;
    Vec2 origin = owner_->position().xy();
    p.position = {origin.x + uniform(-def_.area.x / 2, def_.area.x / 2),
                  origin.y + uniform(-def_.area.y / 2, def_.area.y / 2)};
    float angle = uniform(def_.angleMin, def_.angleMax) * kDegToRad;
    float speed = uniform(def_.speedMin, def_.speedMax);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(uniform(def_.lifetimeMin, def_.lifetimeMax), 1e-3f);
    // The index is capped because uniform() can return exactly 1: with 3 colours, 0.5 picks index
    // 1, and 1 gives 3, cut to 2.
    p.colour = def_.colours.empty() ? kShown
                                    : def_.colours[std::min(static_cast<std::size_t>(uniform(0, 1) * def_.colours.size()),
                                                            def_.colours.size() - 1)];
    live_.push_back(p);
}

void Particles::simulate(float dt) {
    for (Particle& p : live_) {
        p.age += dt;
        p.velocity.y += def_.gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(live_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_) return;
    elapsed_ += dt;
    // Without loop, time past the duration earns nothing: at rate 30 and duration 1, one 5 s step
    // owes 30 particles, not 150.
    float window = def_.loop ? elapsed_ : std::min(elapsed_, def_.duration);
    // Whole particles due by now; the fraction carries over to the next frame.
    while (emitted_ + 1 <= def_.rate * window + kSlack) {
        spawn();
        emitted_ += 1;
    }
    if (def_.loop && emitted_ > 1e6f) {
        // Keep the counters small on an emitter left running for hours.
        elapsed_ -= emitted_ / def_.rate;
        emitted_ = 0;
    }
    if (!def_.loop && elapsed_ >= def_.duration - kSlack) emitting_ = false;
}

float Particles::sizeAt(const Particle& p) const {
    return lerp(def_.sizeStart, def_.sizeEnd, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

Colour Particles::colourAt(const Particle& p) const {
    Colour c = p.colour;
    c.a *= lerp(1, def_.fadeOut, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
    return c;
}

}  // namespace engine
