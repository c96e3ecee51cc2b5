/*
 * Bounds the fill for readers and sizes the rectangle from the sprite.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace engine {

// std::clamp would return NaN unchanged, so it is tested first.
float Image::fill() const { return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    if (!sprite) return;
    if (auto* rt = GetComponent<RectTransform>()) rt->sizeDelta = {sprite->rect.width, sprite->rect.height};
}

}  // namespace engine
