#include "platform/ui/ui_tweens.h"

#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

// The owner token: the component's object, while both are alive. Null makes the service refuse
// the tween (with its own log line).
template <class T>
TokenPtr OwnerOf(T* target) {
    if (!target || !target->alive() || !target->gameObject() || !target->gameObject()->alive()) return nullptr;
    return target->gameObject()->lifeToken();
}

// A tween of one property of a component, read and written through a weak handle: the owner token
// is the object's, so the component itself may die first (destroyed alone), and then the tween
// stops writing. Its getter falls back to the end value, which makes the tween a no-op.
template <class T, class V>
Tween PropertyTween(Tweens& tweens, T* target, V end, float duration, V (*get)(const T&), void (*set)(T&, V)) {
    Ref<T> ref(target);
    return tweens.To(
        OwnerOf(target),
        std::function<V()>([ref, end, get] {
            T* t = ref.get();
            return t ? get(*t) : end;
        }),
        std::function<void(V)>([ref, set](V v) {
            if (T* t = ref.get()) set(*t, v);
        }),
        end, duration);
}

}  // namespace

Tween AnchorPosMove(Tweens& tweens, RectTransform* target, Vec2 end, float duration) {
    return PropertyTween<RectTransform, Vec2>(
        tweens, target, end, duration, [](const RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, Vec2 v) { r.anchoredPosition = v; });
}

Tween AnchorPosMoveX(Tweens& tweens, RectTransform* target, float endX, float duration) {
    return PropertyTween<RectTransform, float>(
        tweens, target, endX, duration, [](const RectTransform& r) { return r.anchoredPosition.x; },
        [](RectTransform& r, float x) { r.anchoredPosition.x = x; });
}

Tween AnchorPosMoveY(Tweens& tweens, RectTransform* target, float endY, float duration) {
    return PropertyTween<RectTransform, float>(
        tweens, target, endY, duration, [](const RectTransform& r) { return r.anchoredPosition.y; },
        [](RectTransform& r, float y) { r.anchoredPosition.y = y; });
}

Tween ColorFade(Tweens& tweens, Image* target, Color end, float duration) {
    return PropertyTween<Image, Color>(
        tweens, target, end, duration, [](const Image& i) { return i.color; }, [](Image& i, Color c) { i.color = c; });
}

Tween ColorFade(Tweens& tweens, Text* target, Color end, float duration) {
    return PropertyTween<Text, Color>(
        tweens, target, end, duration, [](const Text& t) { return t.color; }, [](Text& t, Color c) { t.color = c; });
}

Tween AlphaFade(Tweens& tweens, Image* target, float alpha, float duration) {
    return PropertyTween<Image, float>(
        tweens, target, alpha, duration, [](const Image& i) { return i.color.a; },
        [](Image& i, float a) { i.color.a = a; });
}

Tween AlphaFade(Tweens& tweens, Text* target, float alpha, float duration) {
    return PropertyTween<Text, float>(
        tweens, target, alpha, duration, [](const Text& t) { return t.color.a; }, [](Text& t, float a) { t.color.a = a; });
}

Tween FillAmountTo(Tweens& tweens, Image* target, float fill, float duration) {
    return PropertyTween<Image, float>(
        tweens, target, fill, duration, [](const Image& i) { return i.fillAmount; },
        [](Image& i, float f) { i.fillAmount = f; });
}

}  // namespace engine
