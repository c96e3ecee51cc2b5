/*
 * Remembers the vehicle's starting pose and leaves the route itself to walker_route, which works
 * on this component's own fields.
 */
#include "match/vehicle_controller.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

void VehicleController::Awake() {
    // The pose is stored before the reset, which needs it to put the vehicle back.
    startPosition = transform().localPosition;
    startRotation = transform().localRotation;
    ResetVehicle();
}

void VehicleController::ResetVehicle() {
    walker_route::Reset(*this, transform());
    arriveDistance = walker_route::ArriveDistance(speedMove);
}

void VehicleController::LateUpdate() {
    if (isDead || speedMove == 0.0f) return;
    walker_route::Step(*this, transform(), speedMove, kTurnDegreesPerSecond,
                       static_cast<float>(engine().time().deltaTime));
}
