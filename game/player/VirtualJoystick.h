#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiImage.h"

namespace game {

// The on-screen joystick: sits on its background image and follows the finger that pressed it.
// The pad travels at most a third of the background's size from the centre.
class VirtualJoystick : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
public:
    // The pad, a child image of the background.
    engine::Ref<engine::UiImage> joystickImage;
    // A finger is on the joystick.
    bool IsOnControl = false;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    // The joystick's value when it is not exactly 0, else the host axis, so a keyboard still
    // drives movement while a finger rests on the centre. In [-1, 1].
    float MoveHorizontal() const;
    float MoveVertical() const;

    engine::Vector3 InputVector() const { return inputVector; }

    static constexpr engine::Color notActiveColor{0.6f, 0.6f, 0.6f, 0.6f};
    static constexpr engine::Color activeColor{0.8f, 0.8f, 0.8f, 1.0f};
    // Seconds the released pad takes to come back to the centre.
    static constexpr float timeToResetJoystick = 0.75f;

protected:
    void OnFirstFrame() override;

private:
    engine::Sequence LerpJoystickToCenterPosition();
    void SetColors(engine::Color color);

    engine::Ref<engine::UiImage> backgroundJoystickImage;
    engine::Vector3 inputVector;
    engine::SequenceHandle lerpJoystickToCenterCoroutine;
};

}  // namespace game
