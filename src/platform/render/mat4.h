// A 4x4 float matrix for the camera and the renderer. Column-major, as OpenGL takes it: element
// (row, col) is m[col * 4 + row], and a point is a column vector multiplied on the right (M * p).
#pragma once

#include "platform/core/math.h"

namespace engine {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vec3 xyz() const { return {x, y, z}; }
    constexpr bool operator==(const Vec4&) const = default;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity

    static constexpr Mat4 Identity() { return {}; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    const float* data() const { return m; }

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    // The point with w = 1, divided by the resulting w (a w of 0 is left undivided).
    Vec3 MultiplyPoint(Vec3 p) const;
    // The direction with w = 0: rotation and scale only.
    Vec3 MultiplyVector(Vec3 v) const;

    // The general inverse; a singular matrix gives the identity (callers building their matrices
    // from a camera never hit that, and a renderer drawing with the identity shows the mistake).
    Mat4 Inverse() const;
    Mat4 Transposed() const;

    static Mat4 Translate(Vec3 t);
    static Mat4 Rotate(Quat q);
    static Mat4 Scale(Vec3 s);
    // Translate * Rotate * Scale: the local-to-world matrix of a transform.
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s);
    // OpenGL's perspective projection: eye space looks along -z, clip z maps near..far to -1..1.
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
};

}  // namespace engine
