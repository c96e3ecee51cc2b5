/*
 * Converts between screen pixels and world points and builds the OpenGL matrices that match, from
 * the transform's pose and the camera's public fields. pixelSize feeds aspect, which feeds both
 * conversions and the projection. Nothing is cached, and bad field values are replaced at each use
 * while the fields stay as set. A camera without an object works as if at the origin, unrotated,
 * on a 480 x 800 screen.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace {

// Field values a designer may get wrong, kept to what the formulas can take.
float SafeFov(float fov) { return std::isfinite(fov) ? std::clamp(fov, 0.01f, 179.0f) : 60.0f; }
float SafeNear(float n) { return std::isfinite(n) && n > 0 ? n : 0.01f; }
// Far must differ from near, or the projection divides by zero. With near 0.3 and far 0.2 the
// result is 1000.3.
float SafeFar(float f, float n) { return std::isfinite(f) && f > n ? f : n + 1000.0f; }

Quat Normalized(Quat q) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated comparison so that a NaN length fails it too.
    if (!(len > 1e-12f) || !std::isfinite(len)) return {};
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

}  // namespace

Vec2 Camera::pixelSize() const {
    Vec2 s = gameObject() ? Canvas::ScreenSize(engine()) : Vec2{480, 800};
    // Catches zero, negative and NaN sizes, which would break the divisions by width and height.
    if (!(s.x > 0) || !(s.y > 0)) s = {480, 800};
    return s;
}

float Camera::aspect() const {
    const Vec2 s = pixelSize();
    return s.x / s.y;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 size = pixelSize();
    const float tanY = std::tan(SafeFov(fieldOfView) * kDeg2Rad * 0.5f);
    // Pixels become -1..1 across the screen. At 480 x 800, 60 degrees and z = 30, the right edge
    // gives ndcX = 1 and local x = 0.577 x 0.6 x 30, about 10.4.
    const float ndcX = 2.0f * screen.x / size.x - 1.0f;
    const float ndcY = 2.0f * screen.y / size.y - 1.0f;
    const Vec3 local{ndcX * tanY * aspect() * screen.z, ndcY * tanY * screen.z, screen.z};
    if (!gameObject()) return local;
    return transform().position() + Normalized(transform().rotation()) * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 size = pixelSize();
    const float tanY = std::tan(SafeFov(fieldOfView) * kDeg2Rad * 0.5f);
    Vec3 local = world;
    if (gameObject()) local = Normalized(transform().rotation()).inverse() * (world - transform().position());
    // A point in the camera's own plane has no screen position; keep the numbers finite.
    float z = local.z;
    // The sign is kept so that a point just behind the camera stays behind it.
    if (std::fabs(z) < 1e-7f) z = std::signbit(z) ? -1e-7f : 1e-7f;
    const float ndcX = local.x / (z * tanY * aspect());
    const float ndcY = local.y / (z * tanY);
    // The depth returned is the real one, not the one nudged away from zero. Behind the camera x
    // and y come out mirrored, so test z before using them.
    return {(ndcX + 1.0f) * 0.5f * size.x, (ndcY + 1.0f) * 0.5f * size.y, local.z};
}

Mat4 Camera::worldToCameraMatrix() const {
    if (!gameObject()) return Mat4::Scale({1, 1, -1});
    const Quat rot = Normalized(transform().rotation());
    // Into the camera's frame, then forward (+z) turned into OpenGL's -z.
    return Mat4::Scale({1, 1, -1}) * Mat4::Rotate(rot.inverse()) * Mat4::Translate(-transform().position());
}

Mat4 Camera::projectionMatrix() const {
    const float n = SafeNear(nearClipPlane);
    // Far is checked against the corrected near, not the raw field.
    return Mat4::Perspective(SafeFov(fieldOfView), aspect(), n, SafeFar(farClipPlane, n));
}

void Camera::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    // The qualifier is needed: a plain LookAt here would find this member instead of the free
    // function.
    if (gameObject()) engine::LookAt(transform(), worldTarget, worldUp);
}

Camera* Camera::main(Engine& engine) {
    auto enabledCamera = [](GameObject* obj) -> Camera* {
        if (!obj) return nullptr;
        Camera* cam = obj->GetComponent<Camera>();
        return cam && cam->enabled() ? cam : nullptr;
    };
    // The camera test is part of the search, so a tagged object whose camera is disabled is passed
    // over rather than ending it.
    GameObject* obj = engine.FindIf([&](GameObject* o) { return o->tag() == "MainCamera" && enabledCamera(o); });
    if (!obj) obj = engine.FindIf([&](GameObject* o) { return o->name() == "Main Camera" && enabledCamera(o); });
    return enabledCamera(obj);
}

void LookAt(Transform& transform, Vec3 worldTarget, Vec3 worldUp) {
    const Vec3 dir = worldTarget - transform.position();
    // Targets closer than about 1e-6 units give no usable direction; NaN fails the first test and
    // infinity the second.
    if (!(dir.sqrLength() > 1e-12f) || !std::isfinite(dir.sqrLength())) return;
    transform.SetRotation(Quat::LookRotation(dir, worldUp));
}

}  // namespace engine
