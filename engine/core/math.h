// Small value types shared by every engine module.
//
//   engine::Vec3 p{1, 2};            // z defaults to 0
//   engine::Colour hidden{1, 1, 1, 0};
//   engine::Rect r{{-1, -1}, {1, 1}}; r.containsStrict({0, 0}) == true
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec2 xy() const { return {x, y}; }
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Sprite colour: r, g, b and alpha, each 0..1. Alpha 0 hides a sprite that stays in the scene.
struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Colour, Colour) = default;
};

inline constexpr Colour kShown{1, 1, 1, 1};
inline constexpr Colour kHidden{1, 1, 1, 0};

// Axis-aligned box in world units.
struct Rect {
    Vec2 min, max;
    // Strict test: a point on an edge is outside.
    bool containsStrict(Vec2 p) const { return min.x < p.x && p.x < max.x && min.y < p.y && p.y < max.y; }
    bool contains(Vec2 p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
    Vec2 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
};

}  // namespace engine
