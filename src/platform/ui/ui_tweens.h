// Tweens of UI properties, built on the tween service: the anchored-position moves, colour and alpha
// fades of images and texts, and an image's fill amount.
//
//   AnchorPosMoveY(*tweens, label->GetComponent<RectTransform>(), 350, 1.0f).OnComplete(...);
//   AlphaFade(*tweens, blackScreen, 0.5f, 0.5f);
//
// Each tween belongs to its component's GameObject (its life token), so it dies with the object and
// Tweens::Kill(object) reaches it; a component destroyed on its own while the object lives stops
// being written at once. A null or dead target gives an empty handle. The start value is read when
// the tween starts (after its delay), as for every tween.
#pragma once

#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine {

class Image;
class RectTransform;
class Text;

Tween AnchorPosMove(Tweens& tweens, RectTransform* target, Vec2 end, float duration);
Tween AnchorPosMoveX(Tweens& tweens, RectTransform* target, float endX, float duration);
Tween AnchorPosMoveY(Tweens& tweens, RectTransform* target, float endY, float duration);

Tween ColorFade(Tweens& tweens, Image* target, Color end, float duration);
Tween ColorFade(Tweens& tweens, Text* target, Color end, float duration);
// Fades the alpha only; the colour's red, green and blue stay free for others.
Tween AlphaFade(Tweens& tweens, Image* target, float alpha, float duration);
Tween AlphaFade(Tweens& tweens, Text* target, float alpha, float duration);

Tween FillAmountTo(Tweens& tweens, Image* target, float fill, float duration);

}  // namespace engine
