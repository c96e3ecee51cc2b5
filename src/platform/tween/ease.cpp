/*
 * Maps a tween's linear time to eased progress. Evaluate settles both ends first, so each curve
 * formula sees only t strictly between 0 and 1, then picks the formula by curve. The code keeps no
 * state.
 */
#include "platform/tween/ease.h"

#include <cmath>

#include "platform/core/math.h"

namespace engine {
namespace {

constexpr float kBack = 1.70158f;            // the overshoot of the back curves
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot spread over the two halves

// Four parabolas of the same steepness, each shifted so that neighbours meet at 1. For t = 0.5 the
// second applies: t becomes about -0.0455, and 7.5625 * t * t + 0.75 gives about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    // The ends can't be left to the formulas: the elastic one gives about 1.0005 at t = 1.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u / 2.0f;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u / 2.0f;
        }
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2.0f * t;
                // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
        }
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::OutElastic: {
            constexpr float c = 2.0f * kPi / 3.0f;
            // The phase shift of 0.75 makes the sine -1 at t = 0, so the curve starts from 0.
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
        }
    }
    return t;
}

}  // namespace engine
