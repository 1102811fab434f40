#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A value between minValue and maxValue set by dragging along the slider, left to right.
// The value is always clamped to the range (and rounded with wholeNumbers); changing it runs
// onValueChanged with the new value, unless it stayed the same. The fill rectangle stretches
// from the left to the value and the handle sits at it (both through their anchors); dragging
// maps the pointer across the handle's parent rectangle (the slide area), or the slider's own
// rectangle without a handle.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    bool interactable = true;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float Value() const { return value; }
    void SetValue(float newValue);
    // Sets the value (clamped and rounded) without running the listeners.
    void SetValueWithoutNotify(float newValue);
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    bool WholeNumbers() const { return wholeNumbers; }
    // Changing the range or rounding re-clamps the value, running the listeners if it moves.
    void SetMinValue(float low);
    void SetMaxValue(float high);
    void SetWholeNumbers(bool whole);

    bool IsInteractable() const;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

protected:
    void OnEnabled() override { UpdateVisuals(); }

private:
    float Constrain(float candidate) const;
    void Set(float candidate, bool notify);
    void UpdateVisuals();
    void DragTo(const PointerEventData& eventData);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
};

}  // namespace engine
