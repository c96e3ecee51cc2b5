// Frame and game time. Game time is real time times the time scale.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    static constexpr double kFixedStep = 0.02;

    double time = 0;               // game time since start
    double unscaledTime = 0;       // real time since start
    double fixedTime = 0;          // game time of the physics steps
    double deltaTime = 0;          // game step of this frame (the fixed step inside a fixed update)
    double unscaledDeltaTime = 0;  // real step of this frame
    double fixedDeltaTime = kFixedStep;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    bool inFixedStep = false;

    double realtimeSinceStartup() const { return unscaledTime; }
};

}  // namespace engine
