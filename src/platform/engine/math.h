#pragma once
// Small value types of the engine: vectors, colours, rotations. Units are metres and degrees.
#include <climits>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  float Dot(Vec2 o) const { return x * o.x + y * o.y; }
  Vec2 Normalized() const {
    float l = Length();
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Distance on the ground plane (x, z): the top-down game ignores height.
  float FlatDistance(Vec3 o) const {
    const float dx = x - o.x, dz = z - o.z;
    return std::sqrt(dx * dx + dz * dz);
  }
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-6f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  Vec2 Flat() const { return {x, z}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

inline constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The world is a cube of this many metres either side of the origin: a place outside it (or not
// a number) is refused where it enters, so cell and grid arithmetic never meets an overflow.
inline constexpr float kWorldLimit = 1.0e6f;
inline bool InsideWorld(Vec3 p) {
  return std::abs(p.x) <= kWorldLimit && std::abs(p.y) <= kWorldLimit && std::abs(p.z) <= kWorldLimit;
}

// The game's whole amounts (health, damage, money) stop at the ends of an int instead of
// overflowing.
inline int SaturatingInt(std::int64_t v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
inline int SaturatingAdd(int a, int b) { return SaturatingInt(static_cast<std::int64_t>(a) + b); }
inline int SaturatingSub(int a, int b) { return SaturatingInt(static_cast<std::int64_t>(a) - b); }
// Truncated toward zero like a cast, but a value past an end (or not a number: 0) stays inside.
inline int SaturatingInt(double v) {
  if (!(v == v)) return 0;
  return v >= 2147483647.0 ? INT_MAX : v <= -2147483648.0 ? INT_MIN : static_cast<int>(v);
}

// Right and forward axes of a rotation given as Euler angles in degrees (applied z, then x, then y).
Vec3 RightOf(Vec3 eulerDegrees);
Vec3 ForwardOf(Vec3 eulerDegrees);

}  // namespace engine
