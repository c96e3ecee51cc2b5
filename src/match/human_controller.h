// People and vehicles that dress a court: they stand about or follow a fixed route, and talk to no
// other part of the game.
//
// The route rule, shared by HumanController and VehicleController: turn on the spot toward the next
// point, then go straight to it; a point counts as reached within `arriveDistance`. At the end of the
// route a walker whose start position lies within 0.1 of the last point runs it again from the first
// point (a closed loop); any other walks it back to its start position and then out again (back and
// forth): start, p0 .. pn, pn-1 .. p0, start, p0, ...
//
// Points are in the walker's parent space (local positions) and all of the walking happens there.
// Two cases the rule leaves open, decided here:
// - a walker that should move but has no route points stands still where it was placed;
// - a turn toward the point the walker stands on (no horizontal direction, as at the start position
//   of a one-point route, which becomes the target twice in a row) keeps the current rotation and
//   counts as facing it, so the rotation never becomes undefined; and a walker with no horizontal
//   way to its target takes no step, rather than walking off along whatever way it faces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {
class Animator;
}

enum class HumanType : int32_t { standing = 0, walking = 1, running = 2 };

// A person: standing (an idle animation only), walking or running along its route.
class HumanController : public engine::Component {
    HOOPS_COMPONENT(HumanController)
public:
    // Scene data.
    bool isMale = true;
    HumanType typeHuman = HumanType::standing;
    std::string fixedAni = "HumanIdle00";  // when not empty, played whatever the type and gender
    std::vector<engine::Vec3> pointPath;

    // State.
    engine::Vec3 startPosition;
    engine::Vec3 targetPoint;
    engine::Quat startRotation;
    bool isDead = false;
    bool isReturning = false;
    int pointIndex = 0;  // index of targetPoint in pointPath; -1 while heading back to the start
    engine::Ref<engine::Animator> animator;
    float moveSpeed = 1;
    const float walkSpeed = 1;
    const float runSpeed = 2;
    float arriveDistance = 0.5f;
    bool isTurning = true;

    static constexpr float kTurnDegreesPerSecond = 200;

    // Back to the start pose and the start of the route, with the animation of the type.
    void ResetHuman();
    // Stops for good (until a reset), in one of the dying animations.
    void Die();

    void Awake() override;
    void LateUpdate() override;
};

// The route rule on either walker; W has the route fields of HumanController.
namespace walker_route {

// The angle between two rotations, in degrees (0 to 180).
float Angle(engine::Quat a, engine::Quat b);
// `from` turned toward `to` by at most maxDegrees; `to` itself once it is that close.
engine::Quat RotateTowards(engine::Quat from, engine::Quat to, float maxDegrees);
// The rotation looking along the horizontal part of `direction`; false when it has none.
bool FlatLook(engine::Vec3 direction, engine::Quat& out);

constexpr float kLoopThreshold = 0.1f;   // start this close to the last point: the route is a loop
constexpr float kFacingDegrees = 0.1f;   // a turn this close to its end is finished
// A point counts as reached within this distance at a speed.
constexpr float ArriveDistance(float speed) { return speed * 0.1f + 0.5f; }

template <class W>
void Reset(W& w, engine::Transform& t) {
    w.isDead = false;
    w.isReturning = false;
    w.isTurning = true;
    if (!w.pointPath.empty()) {
        w.pointIndex = 0;
        w.targetPoint = w.pointPath[0];
    }
    t.localPosition = w.startPosition;
    t.localRotation = w.startRotation;
}

// Picks the next target after `targetPoint` was reached.
template <class W>
void Arrive(W& w) {
    const int count = static_cast<int>(w.pointPath.size());
    if (!w.isReturning) {
        ++w.pointIndex;
        if (w.pointIndex == count) {
            if (engine::Distance(w.startPosition, w.pointPath.back()) <= kLoopThreshold) {
                w.pointIndex = 0;
                w.targetPoint = w.pointPath[0];
            } else {
                w.isReturning = true;
                w.pointIndex = count == 1 ? 0 : count - 2;
                w.targetPoint = count == 1 ? w.startPosition : w.pointPath[static_cast<size_t>(count - 2)];
            }
        } else {
            w.targetPoint = w.pointPath[static_cast<size_t>(w.pointIndex)];
        }
    } else {
        const int old = w.pointIndex--;
        if (old == -1) {
            w.pointIndex = 0;
            w.targetPoint = w.pointPath[0];
            w.isReturning = false;
        } else if (old == 0) {
            w.targetPoint = w.startPosition;
        } else {
            w.targetPoint = w.pointPath[static_cast<size_t>(w.pointIndex)];
        }
    }
    w.isTurning = true;  // stop, turn, then go on
}

// One frame of the route: turning or moving at `speed`, then the arrival check.
template <class W>
void Step(W& w, engine::Transform& t, float speed, float turnDegreesPerSecond, float dt) {
    if (w.pointPath.empty()) return;  // nowhere to go: stand still
    engine::Quat facing;
    const bool hasDirection = FlatLook(w.targetPoint - t.localPosition, facing);
    if (w.isTurning) {
        if (!hasDirection) {
            w.isTurning = false;
        } else {
            t.localRotation = RotateTowards(t.localRotation, facing, turnDegreesPerSecond * dt);
            if (Angle(t.localRotation, facing) <= kFacingDegrees) {
                t.localRotation = facing;
                w.isTurning = false;
            }
        }
    } else if (hasDirection) {
        t.localRotation = facing;
        t.localPosition += t.localRotation * engine::Vec3::forward() * (speed * dt);
    }
    if (engine::Distance(t.localPosition, w.targetPoint) <= w.arriveDistance) Arrive(w);
}

}  // namespace walker_route
