/*
 * Places the match camera on each physics step and the swipe trail on each frame. While `isMoving`
 * is off, the camera's place is worked out afresh from the ball; once it is on, the camera glides
 * from wherever it stands. The turn towards the basket comes last because it needs the new
 * position.
 */
#include "match/camera_position.h"

#include <cmath>
#include <cstdio>

#include "platform/input/input.h"
#include "platform/render/camera.h"

void CameraPosition::FixedUpdate() {
    engine::Transform& t = transform();
    if (isMoving) {
        if (CameraEndPoint) {
            // The frame-smoothed step of the glide: the physics step here, as the camera moves on it.
            float k = static_cast<float>(engine().time().fixedDeltaTime) * lerpTime;
            // Each step covers a share of the distance left, so the glide slows towards its end.
            // With a step of 0.02 and `lerpTime` 1, 10 units shrink to 9.8, then 9.604.
            t.SetPosition(engine::Lerp(t.position(), CameraEndPoint->transform().position(), k));
        }
    } else if (ball) {
        engine::Vec3 b = ball->transform().position();
        t.SetPosition({b.x, cameraHeight, b.z});
        // Only the ball's yaw is used, so its pitch and roll never tip the camera's offset.
        float yaw = ball->transform().rotation().eulerAngles().y;
        followRotation = engine::Quat::AngleAxis(yaw, engine::Vec3::up());
        t.SetPosition(t.position() - followRotation * engine::Vec3::forward() * backDistance);
    }
    if (basket) {
        engine::Vec3 target = basket->transform().position();
        target.y -= 0.5f;
        engine::Vec3 dir = target - t.position();
        if (dir.sqrLength() > 1e-12f) t.SetRotation(engine::Quat::LookRotation(dir));
    }
}

void SwipeTrail::Start() {
    if (knifeTrail) knifeTrail->SetActive(false);
}

void SwipeTrail::Update() {
    auto* input = engine().Get<engine::Input>();
    if (!input) return;
    engine::Vec2 p = input->mousePosition();
    if (input->GetMouseButtonDown(0)) {
        isTrailing = true;
        if (knifeTrail) knifeTrail->SetActive(true);
    }
    // Also runs in the frame of the press, so the trail moves to the pointer at once.
    if (isTrailing && camShow && knifeTrail) {
        if (auto* cam = camShow->GetComponent<engine::Camera>()) {
            engine::Vec3 world = cam->ScreenToWorldPoint({p.x, p.y, 30});
            char line[96];
            std::snprintf(line, sizeof line, "(%.2f, %.2f, %.2f)", world.x, world.y, world.z);
            engine().log().Write(line);
            knifeTrail->transform().SetPosition(world);
        }
    }
    if (input->GetMouseButtonUp(0)) {
        isTrailing = false;
        if (knifeTrail) knifeTrail->SetActive(false);
    }
}
