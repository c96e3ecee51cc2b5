// IronAppPause: tells the ad-mediation SDK when the application is paused (true) and resumed
// (false). Nothing else. It sits on the ad service's kept object, so it lives as long as that does.
#pragma once

#include "platform/core/engine.h"

class IronAppPause : public engine::Component {
    HOOPS_COMPONENT(IronAppPause)
public:
    void OnApplicationPause(bool paused) override;
};
