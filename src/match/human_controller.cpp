/*
 * Supplies the rotation maths behind the shared route rule and drives one person with it. Awake
 * records the placed pose, and ResetHuman puts the person back there, picks the animation and
 * derives the speed and arrival distance from the type. LateUpdate then advances the route each
 * frame until Die sets isDead, which only a reset clears.
 */
#include "match/human_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace walker_route {

float Angle(engine::Quat a, engine::Quat b) {
    // The rotation from a to b; its angle from the vector part (atan2 stays exact near 0, where an
    // acos of the dot product loses the last tenths of a degree to rounding).
    const engine::Quat d = a.inverse() * b;
    const float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A quaternion and its negation are the same rotation, so dropping the sign of w keeps the
    // result within 0 to 180.
    return 2.0f * std::atan2(v, std::fabs(d.w)) * engine::kRad2Deg;
}

engine::Quat RotateTowards(engine::Quat from, engine::Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Returning `to` itself ends a turn exactly and keeps a zero angle out of the division below.
    if (angle <= 0.0f || maxDegrees >= angle) return to;
    if (maxDegrees <= 0.0f) return from;
    // With 90 degrees left and 4 allowed, t is about 0.044.
    const float t = maxDegrees / angle;
    // Spherical interpolation along the shorter way.
    float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    engine::Quat b = to;
    if (dot < 0) {
        dot = -dot;
        b = {-to.x, -to.y, -to.z, -to.w};
    }
    const float theta = std::acos(std::clamp(dot, -1.0f, 1.0f));
    const float s = std::sin(theta);
    float wa = 1 - t, wb = t;
    // Near-equal rotations keep the linear weights, as dividing by a sine near 0 would blow up.
    if (s > 1e-6f) {
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    engine::Quat q{wa * from.x + wb * b.x, wa * from.y + wb * b.y, wa * from.z + wb * b.z, wa * from.w + wb * b.w};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 0 ? engine::Quat{q.x / n, q.y / n, q.z / n, q.w / n} : to;
}

bool FlatLook(engine::Vec3 direction, engine::Quat& out) {
    const engine::Vec3 flat{direction.x, 0, direction.z};
    // `out` is left untouched on false.
    if (flat.sqrLength() < 1e-12f) return false;
    out = engine::Quat::LookRotation(flat);
    return true;
}

}  // namespace walker_route

void HumanController::Awake() {
    // Must be stored before ResetHuman, which writes this pose back to the transform.
    startPosition = transform().localPosition;
    startRotation = transform().localRotation;
    animator = GetComponent<engine::Animator>();
    ResetHuman();
}

void HumanController::ResetHuman() {
    walker_route::Reset(*this, transform());
    auto play = [this](const std::string& state) {
        if (animator) animator->Play(state, 0.0f);
    };
    switch (typeHuman) {
    case HumanType::running:
        play(!fixedAni.empty() ? fixedAni : isMale ? "HumanRunningM01" : "HumanRunningF01");
        moveSpeed = runSpeed;
        break;
    case HumanType::walking:
        play(!fixedAni.empty() ? fixedAni : isMale ? "HumanWalkingM01" : "HumanWalkingF01");
        moveSpeed = walkSpeed;
        break;
    case HumanType::standing:
        if (!fixedAni.empty()) {
            play(fixedAni);
        } else {
            // The upper bound is exclusive: 0 or 1 here, 1 to 3 in Die.
            const int pick = engine().random().Stream("walkers").Range(0, 2);
            play(pick == 1 ? "HumanIdle01" : isMale ? "HumanIdle05" : "HumanIdle04");
        }
        break;
    }
    // Walking at 1 gives 0.6, running at 2 gives 0.7.
    arriveDistance = walker_route::ArriveDistance(moveSpeed);
}

void HumanController::Die() {
    if (isDead) return;
    const int which = engine().random().Stream("walkers").Range(1, 4);
    if (animator) animator->Play("HumanDying" + std::to_string(which), 0.0f);
    isDead = true;
}

void HumanController::LateUpdate() {
    if (isDead || typeHuman == HumanType::standing) return;
    walker_route::Step(*this, transform(), moveSpeed, kTurnDegreesPerSecond,
                       static_cast<float>(engine().time().deltaTime));
}
