// A slider: a value between a minimum and a maximum, shown by a fill rectangle and a handle whose
// anchors follow the value. The match's power bar uses one as its target marker.
//
// The value is always kept inside [min, max] (whichever way round they were given) and, with
// wholeNumbers, rounded to a whole number. SetValue notifies the onValueChanged listeners once when
// the kept value differs from the old one, never when it does not; SetValueWithoutNotify changes it
// silently. Changing the bounds or wholeNumbers keeps the value in them, and notifies if that moved
// it.
//
// The visuals, for a renderer: the fill's anchors span from the start edge to the value's place
// along the direction (anchorMin (0, 0), anchorMax (t, 1) left to right, for t the normalized value)
// and the handle's anchors sit at the value's place (anchorMin = anchorMax along the axis, 0 to 1
// across it). Only the anchors are set; the sizes and offsets belong to the layout.
//
// Dragging by the pointer is not handled: no screen of the game lets the player move a slider.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {

class RectTransform;
class Slider;

class SliderEvent {
public:
    void AddListener(std::function<void(float)> fn);
    void RemoveAllListeners();
    // Calls every listener with the value, each guarded: an exception is logged and the rest run.
    void Invoke(float value);
    size_t listenerCount() const { return listeners_.size(); }

private:
    friend class Slider;
    explicit SliderEvent(Slider* owner) : owner_(owner) {}
    Slider* owner_;
    std::vector<std::function<void(float)>> listeners_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component {
    HOOPS_COMPONENT(Slider)
public:
    SliderEvent onValueChanged{this};
    bool interactable = true;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    float value() const { return value_; }
    // 0 at min, 1 at max; 0 when the bounds are equal.
    float normalizedValue() const;
    SliderDirection direction() const { return direction_; }

    // A value that is not a number is refused with a log line; infinities are kept to the bounds.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);
    void SetDirection(SliderDirection d);

    // The rectangles the value drives; either may be empty. Setting one places it at once.
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);
    RectTransform* fillRect() const { return fill_.get(); }
    RectTransform* handleRect() const { return handle_.get(); }
    // Places the fill and the handle for the current value.
    void UpdateVisuals();

    void OnEnable() override;

private:
    float Kept(float v) const;
    void Set(float v, bool notify);

    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
    float value_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fill_;
    Ref<RectTransform> handle_;
};

}  // namespace engine
