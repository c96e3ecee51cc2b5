// Caps the game loop at 60 frames per second when it is created (a phone would otherwise run at its
// power-saving default).
#pragma once

#include "platform/core/component.h"

class FrameRateAdjuster : public engine::Component {
    HOOPS_COMPONENT(FrameRateAdjuster)
public:
    static constexpr int kTargetFrameRate = 60;

    void Awake() override;
};
