/*
 * Keeps a number within two bounds, turns it into anchors for the fill and handle, and tells
 * listeners when it moves. Value changes pass through Set, which corrects the number, stores it,
 * places the visuals and only then notifies. Changes of bounds or rounding send the old value
 * through the same path, then place the visuals again.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void SliderEvent::AddListener(std::function<void(float)> fn) {
    if (fn) listeners_.push_back(std::move(fn));
}

void SliderEvent::RemoveAllListeners() { listeners_.clear(); }

void SliderEvent::Invoke(float value) {
    // A copy, so a listener that adds or removes listeners changes the next call, not this one.
    const auto listeners = listeners_;
    for (const auto& fn : listeners) {
        auto call = [&fn, value] { fn(value); };
        // Tested for each listener, because Guard is reached through the owner's object; a slider
        // without one reports exceptions to stderr instead.
        if (owner_ && owner_->gameObject()) {
            const std::string what = "slider value changed " + owner_->gameObject()->path();
            owner_->engine().Guard(what.c_str(), call);
            continue;
        }
        try {
            call();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Exception in slider value changed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Exception in slider value changed\n");
        }
    }
}

float Slider::Kept(float v) const {
    // The bounds may be given in reverse, and std::clamp needs the lower one first.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal bounds would divide zero by zero and put a NaN in the anchors. Reversed bounds work:
    // from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    if (min_ == max_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) {
        if (gameObject()) engine().log().Write("Slider " + gameObject()->path() + ": value is not a number, kept " + std::to_string(value_));
        return;
    }
    const float kept = Kept(v);
    // Compares after correction, so with whole numbers 2.4 on a slider at 2 does nothing. This
    // also ends the recursion when a listener sets the value already held.
    if (kept == value_) return;
    value_ = kept;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return Set(t, true);
    Set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v) || v == min_) return;
    min_ = v;
    Set(value_, true);
    // Needed even when the value stands, as Set then returns early. With value 5, raising the
    // maximum from 10 to 20 moves the normalized place from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v) || v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == whole_) return;
    whole_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
    fill_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handle_ = handle;
    UpdateVisuals();
}

// Writes both anchors whole, so a change of direction leaves nothing behind on the old axis. At t
// = 0.25 from right to left, the fill spans 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const bool vertical = direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    auto set = [](Vec2& v, int i, float x) { (i == 0 ? v.x : v.y) = x; };
    if (RectTransform* f = fill_.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        // The fill grows from the start edge: the left (or bottom) edge, or the far one when reversed.
        if (reversed) set(lo, axis, 1 - t);
        else set(hi, axis, t);
        f->anchorMin = lo;
        f->anchorMax = hi;
    }
    if (RectTransform* h = handle_.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        const float at = reversed ? 1 - t : t;
        set(lo, axis, at);
        set(hi, axis, at);
        h->anchorMin = lo;
        h->anchorMax = hi;
    }
}

void Slider::OnEnable() { UpdateVisuals(); }

}  // namespace engine
