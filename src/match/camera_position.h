// The match camera: it stands behind the waiting ball, and after a throw glides to a fixed end point;
// it always looks just below the basket. It steps on the physics step, so it stands still at time
// scale 0. SwipeTrail puts a finger trail where the pointer is while it is down.
#pragma once

#include "platform/core/engine.h"

class CameraPosition : public engine::Component {
    HOOPS_COMPONENT(CameraPosition)
public:
    engine::ObjectRef ball;
    engine::ObjectRef basket;
    engine::ObjectRef CameraEndPoint;
    float backDistance = 4;
    float cameraHeight = 2.5f;
    float lerpTime = 1;
    bool isMoving = false;
    engine::Quat followRotation;

    void StartMoving() { isMoving = true; }
    void ResetCamera() { isMoving = false; }

    void Start() override { isMoving = false; }
    void FixedUpdate() override;
};

class SwipeTrail : public engine::Component {
    HOOPS_COMPONENT(SwipeTrail)
public:
    engine::ObjectRef camShow;   // the object with the camera that turns the pointer into a world point
    engine::ObjectRef knifeTrail;
    bool isTrailing = false;

    void Start() override;
    void Update() override;
};
