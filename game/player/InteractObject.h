#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

// Marks a thing of the padlock's close-up that its crosshair can pick: picking it switches on
// the examinable object.
class InteractObject : public engine::Component {
public:
    engine::Ref<engine::SceneObject> ExaminableObject;
};

}  // namespace game
