/*
 * Implements the matrix arithmetic behind the camera and the renderer: products, inverse, and
 * builders for translation, rotation, scale and perspective. The builders start from the default
 * identity and overwrite just the elements they need, so untouched ones keep their 0 or 1. In a
 * product the right-hand matrix acts first. Elements are reached by (row, col) or, in the unrolled
 * code, by flat column-major index, where m[12], m[13] and m[14] are the translation.
 */
#include "platform/render/mat4.h"

#include <cmath>

namespace engine {

// Works on a separate result, so a matrix can be multiplied by itself or assigned back to an
// operand.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, col);
            r(row, col) = sum;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// For a projection the division by w is the perspective divide: a result of (4, 2, 0) with w = 2
// becomes (2, 1, 0).
Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    const Vec4 r = *this * Vec4{p, 1};
    return r.w != 0 ? Vec3{r.x / r.w, r.y / r.w, r.z / r.w} : r.xyz();
}

// With w = 0 the translation column is multiplied by zero and drops out.
Vec3 Mat4::MultiplyVector(Vec3 v) const { return (*this * Vec4{v, 0}).xyz(); }

Mat4 Mat4::Transposed() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

// Cofactor expansion (the classic closed form); double inside, as a projection matrix mixes large and
// small entries and float loses the round trip at a far plane of 1000.
Mat4 Mat4::Inverse() const {
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double inv[16];
    // inv is filled with the adjugate: each entry is a signed 3 x 3 minor of a, already in
    // transposed place, and still has to be divided by the determinant. A wrong sign or index in
    // one term spoils the result without any error, so check edits by multiplying the matrix with
    // its inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The determinant reuses four of the minors: the first column of a times the first row of inv.
    // For a uniform scale of 2, inv[0] is 2 x 2 x 1 = 4 and det is 2 x 4 = 8, so the first element
    // of the inverse is 4 / 8 = 0.5.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero or a non-finite determinant gives the identity; a nearly singular matrix
    // is still inverted, with large entries.
    if (det == 0 || !std::isfinite(det)) return {};
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Rotate(Quat q) {
    // The columns are the images of the unit axes.
    const Vec3 cx = q * Vec3{1, 0, 0}, cy = q * Vec3{0, 1, 0}, cz = q * Vec3{0, 0, 1};
    Mat4 r;
    const Vec3 cols[3] = {cx, cy, cz};
    for (int c = 0; c < 3; ++c) {
        r(0, c) = cols[c].x;
        r(1, c) = cols[c].y;
        r(2, c) = cols[c].z;
    }
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

// Scale must act first, along the object's own axes; placed after the rotation, an uneven scale
// would shear the object.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) { return Translate(t) * Rotate(q) * Scale(s); }

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // The cotangent of half the vertical angle: 90 degrees gives 1, and a narrower angle gives
    // more, which enlarges the picture.
    const float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Mat4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // These two entries send the near plane to -1 and the far plane to 1 after the divide. With
    // near 1 and far 3 they are -2 and -3: eye z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6
    // - 3) / 3 = 1. Equal planes would divide by zero.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes clip w equal to -z, the distance ahead of the eye, so the divide shrinks far things.
    r(3, 2) = -1.0f;
    // Clears the identity's 1, which would otherwise be added to that distance.
    r(3, 3) = 0.0f;
    return r;
}

}  // namespace engine
