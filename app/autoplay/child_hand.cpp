#include "app/autoplay/child_hand.h"

#include <cmath>
#include <numbers>

namespace app {

namespace {

// Keeps the hand's stream apart from the exact player's and the game's, which start from the bare seed.
constexpr std::uint32_t kHandStream = 0x6368696c;  // "chil"

std::mt19937 seeded(std::uint32_t seed) {
    std::seed_seq sequence{seed, kHandStream};
    return std::mt19937(sequence);
}

}  // namespace

ChildHand::ChildHand(std::uint32_t seed, double scatter) : gen_(seeded(seed)), scatter_(scatter) {}

double ChildHand::unit() { return static_cast<double>(gen_()) / 4294967296.0; }

double ChildHand::uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }

double ChildHand::pause() { return kMinPause * std::pow(kMaxPause / kMinPause, unit()); }

engine::Vec2 ChildHand::beside(engine::Vec2 aim) {
    // Box-Muller: two independent normal draws from two uniform ones.
    double radius = std::sqrt(-2 * std::log(1 - unit())) * scatter_;
    double angle = 2 * std::numbers::pi * unit();
    return {aim.x + static_cast<float>(radius * std::cos(angle)), aim.y + static_cast<float>(radius * std::sin(angle))};
}

}  // namespace app
