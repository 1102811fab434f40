/*
 * Keeps a value inside its range and mirrors it into the anchors of the fill and handle. Pointer
 * presses and drags become a fraction of the slide area, then a value, and end in the same Set as
 * calls from code. Range and rounding changes also pass the current value through Set, so
 * clamping, redrawing and notifying happen in one place.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

float Slider::Constrain(float candidate) const {
    // A range given upside down (bad data) still clamps into the span it names.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float result = Clamp(candidate, low, high);
    if (wholeNumbers) result = std::round(result);
    // Rounding can leave the range: with a maximum of 2.5, 2.5 rounds to 3 and is brought back to
    // 2.5.
    return Clamp(result, low, high);
}

void Slider::Set(float candidate, bool notify) {
    if (!std::isfinite(candidate)) {
        Log::Warning("Slider '" + Object().Name() + "': ignored a value that is not a number");
        return;
    }
    const float next = Constrain(candidate);
    const bool changed = next != value;
    value = next;
    // Runs even when the value is unchanged, since the range may have moved: 5 sits at 0.5 of 0 to
    // 10 but at 0.25 of 0 to 20. Listeners come last, so they see the new value and anchors.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float newValue) { Set(newValue, true); }
void Slider::SetValueWithoutNotify(float newValue) { Set(newValue, false); }

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // An upside-down range works too, as both differences are negative: 7.5 between 10 and 0 gives
    // 0.25.
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float normalized) {
    if (!std::isfinite(normalized)) return;
    SetValue(LerpUnclamped(minValue, maxValue, Clamp01(normalized)));
}

void Slider::SetMinValue(float low) {
    if (!std::isfinite(low)) return;
    minValue = low;
    SetValue(value);
}

void Slider::SetMaxValue(float high) {
    if (!std::isfinite(high)) return;
    maxValue = high;
    SetValue(value);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers = whole;
    SetValue(value);
}

bool Slider::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableFor(Object());
}

void Slider::UpdateVisuals() {
    const float at = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = at;
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Equal x anchors leave the handle's width to its sizeDelta alone.
        handle->anchorMin.x = at;
        handle->anchorMax.x = at;
    }
}

void Slider::DragTo(const PointerEventData& eventData) {
    // Only pointer input is blocked here; the setters still work on a disabled slider.
    if (!IsInteractable()) return;
    const RectTransform* area = nullptr;
    if (RectTransform* handle = handleRect.Get()) area = handle->ParentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, eventData.pressEventCamera,
                                                                  local)) {
        return;
    }
    const UiRect rect = area->Rect();
    if (rect.Width <= 0.0f) return;
    // The local point is measured from the pivot, so the left edge is subtracted first: in an area
    // 200 wide with a centred pivot, local x 50 gives (50 + 100) / 200 = 0.75.
    SetNormalizedValue((local.x - rect.X) / rect.Width);
}

void Slider::OnPointerDown(const PointerEventData& eventData) { DragTo(eventData); }
void Slider::OnDrag(const PointerEventData& eventData) { DragTo(eventData); }

}  // namespace engine
