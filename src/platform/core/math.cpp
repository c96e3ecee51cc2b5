/*
 * Converts between quaternions and the two forms callers work with: Euler angles in degrees, and a
 * forward and up direction.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace engine {

Vec3 Quat::eulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        return d < 0 ? d + 360.0f : d;
    };
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return {};
    Vec3 r = Cross(up, f).normalized();
    // Forward parallel to up leaves no sideways direction, so the x axis is used.
    if (r.sqrLength() < 1e-12f) r = {1, 0, 0};
    Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a term taken from the largest component, keeping s well away from
    // zero. Looking along -z has trace -1, which would give s = 0 here; the m11 branch gets s = 4
    // and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

}  // namespace engine
