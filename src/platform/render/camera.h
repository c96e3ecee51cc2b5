// A perspective camera. The object's transform places it: it looks along the transform's +z, with the
// transform's +y up and +x to the right on the screen. Scale plays no part.
//
// Screen points are pixels from the bottom-left corner, y up (as Input reports the pointer), with z
// the distance in front of the camera along its forward axis (not along the ray), so a point
// ScreenToWorldPoint gives at z = 30 lies on the plane 30 units ahead of the camera. The aspect is
// the screen's, read from Canvas::ScreenSize (the Input service's screen size) each time it is asked,
// so a resized window needs no update.
//
// The matrices are OpenGL's: worldToCameraMatrix() maps to eye space looking along -z (the camera's
// forward becomes -z), projectionMatrix() is the usual perspective into clip space.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/mat4.h"

namespace engine {

class Engine;
class Transform;

class Camera : public Component {
    HOOPS_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees; kept within 0.01..179 when used
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    // Draw order for a renderer with more than one camera: lower first.
    float depth = 0;

    // The screen in pixels and its width over height.
    Vec2 pixelSize() const;
    float aspect() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // z of the result is the depth in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    // Turns the camera's object to face a world point.
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());

    // The enabled camera of the first active object tagged "MainCamera", else of the first active
    // object named "Main Camera"; null when there is none.
    static Camera* main(Engine& engine);
};

// Turns a transform so its +z faces a world point, its +y as close to worldUp as that allows. A
// target at the transform's own position leaves it as it is.
void LookAt(Transform& transform, Vec3 worldTarget, Vec3 worldUp = Vec3::up());

}  // namespace engine
