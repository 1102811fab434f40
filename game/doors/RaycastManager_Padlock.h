#pragma once

#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// A crosshair ray from a camera: it highlights the crosshair over a thing tagged "CombiLock",
// and the key E there switches on that thing's examinable object, once.
class RaycastManager_Padlock : public engine::Component {
public:
    static constexpr const char* COMBI_LOCK_TAG = "CombiLock";

    // Metres.
    int rayLength = 10;
    // Layers the ray can hit (bit n = layer n).
    engine::LayerMask layerMaskInteract;
    engine::Ref<engine::SceneObject> cHNormal;
    engine::Ref<engine::SceneObject> cHHighlight;

protected:
    void OnFrame() override;

private:
    void CrosshairActive() const;
    void CrosshairNormal() const;
    void Examine();

    engine::Ref<engine::SceneObject> raycasted_obj;
};

}  // namespace game
