#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Components implement any of these to receive pointer events. The canvas hits the topmost
// raycast target under the pointer and, from its object upwards, hands each event to the
// first object that has an active handler of that kind (all such handlers on that object).
// The release goes to the object that took the press; the drag to the one found at the press;
// a click only when the release lands on the same clickable object as the press.

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
