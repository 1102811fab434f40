#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class CommodeDoor;

// The cabinet with the final note: each time its door has slid open, the note is in sight and
// the ending begins. Sits on the same object as its CommodeDoor.
class FinalCommodeDoor : public engine::Component {
protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnOpened();

    engine::Ref<CommodeDoor> commodeDoor;
};

}  // namespace game
