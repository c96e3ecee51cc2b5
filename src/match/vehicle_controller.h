// A vehicle that dresses a court: it drives its route by the walkers' route rule (see
// human_controller.h), turning more slowly than a person.
#pragma once

#include <vector>

#include "match/human_controller.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

class VehicleController : public engine::Component {
    HOOPS_COMPONENT(VehicleController)
public:
    // Scene data.
    float speedMove = 1;  // units per second; 0 keeps the vehicle where it stands
    std::vector<engine::Vec3> pointPath;

    // State.
    engine::Vec3 startPosition;
    engine::Vec3 targetPoint;
    engine::Quat startRotation;
    bool isDead = false;
    bool isReturning = false;
    int pointIndex = 0;
    float arriveDistance = 0.5f;
    bool isTurning = true;

    static constexpr float kTurnDegreesPerSecond = 100;

    // Back to the start pose and the start of the route.
    void ResetVehicle();
    // Stops for good (until a reset).
    void Die() { isDead = true; }

    void Awake() override;
    void LateUpdate() override;
};
