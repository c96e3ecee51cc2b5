// Small vector, quaternion and colour types of the engine. Right-handed, y up, angles in degrees at the
// interface (as a level designer writes them) and radians inside.
#pragma once

#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison with no tolerance, so values reached by different arithmetic may differ.
    // The same holds for Vec3 and Color.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // Multiplies axis by axis, as scales combine; it is not a dot product.
    constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, which is enough for comparing lengths against a squared threshold.
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        // A vector too short to have a direction gives zero instead of dividing by almost nothing,
        // so callers must expect a result that is not of unit length.
        return l > 1e-9f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};

constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, since swapping the arguments flips the sign: Cross(up, forward) is +x, the
// right-hand axis LookRotation builds on.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// t is not clamped, so values outside 0 to 1 extrapolate: from 0 to 10 with t = 1.5 gives 15.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// A rotation, identity by default. Rotating a vector and inverse() both assume unit length, and
// nothing here renormalizes, so long chains of products can drift.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The right operand is applied first, which is why a parent's rotation stands on the left of
    // the local one.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates with two cross products instead of building a matrix.
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // Negating the vector part is the true inverse only for a unit quaternion.
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    static constexpr Quat identity() { return {}; }
    // The axis need not be normalized but must not be zero, or the result is not a unit
    // quaternion. A turn of 90 about y gives about (0, 0.707, 0, 0.707) and carries +z to +x.
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation about z, then x, then y (the usual order for authored Euler angles).
    static Quat Euler(Vec3 deg) {
        return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) * AngleAxis(deg.z, {0, 0, 1});
    }
    Vec3 eulerAngles() const;
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
};

// Opaque white by default; components are not limited to 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};
// Alpha is blended like the other channels, so halfway from white() to clear() is grey at half
// alpha: (0.5, 0.5, 0.5, 0.5).
constexpr Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace engine
