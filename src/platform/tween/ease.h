// Easing curves for tweens: f(0) = 0, f(1) = 1, shaped in between. Back curves overshoot by the usual
// 1.70158 (about 10 %); the elastic curve rings past the end and settles.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

// The eased progress at t. t is clamped to [0, 1], and the ends are exact (0 and 1), so a tween always
// lands on its end value whatever its curve. Inside, back and elastic curves leave [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine
