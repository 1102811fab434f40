#include "app/DesktopKeys.h"

#include "engine/core/SceneManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/doors/BaseDoor.h"
#include "game/doors/CommodeDoor.h"
#include "game/player/Player.h"
#include "game/presentation/UICanvas.h"

using namespace engine;

namespace app {

namespace {

class UseKey : public Component {
public:
    float Reach = 2.5f;  // metres

protected:
    void OnFrame() override {
        if (!Input::GetKeyDown("f")) return;
        const Camera* camera = SceneManager::FindObjectOfType<Camera>();
        if (!camera) return;
        const Transform& eye = camera->GetTransform();
        RaycastHit hit;
        if (!Physics::Raycast(eye.Position(), eye.Forward(), hit, Reach)) return;
        SceneObject& target = hit.Collider->Object();
        if (auto* cabinet = target.GetComponentInParent<game::CommodeDoor>()) {
            cabinet->InteractWith();
        } else if (auto* door = target.GetComponentInParent<game::BaseDoor>()) {
            door->InteractWith();
        }
    }
};

class PauseKey : public Component {
protected:
    // Runs while paused too: the frame's work goes on at time scale 0.
    void OnFrame() override {
        if (!Input::GetKeyDown("escape")) return;
        const game::UICanvas* canvas = SceneManager::FindObjectOfType<game::UICanvas>();
        if (!canvas) return;
        const auto shown = [](const Ref<SceneObject>& panel) { return panel && panel->ActiveInHierarchy(); };
        // The death panel covers the screen: the mouse reaches nothing below it, nor does Escape.
        if (shown(canvas->DeathPanel)) return;
        if (shown(canvas->Settings)) {
            if (canvas->SettingsBack) canvas->SettingsBack->Press();
        } else if (shown(canvas->PausePanel)) {
            if (auto* player = SceneManager::FindObjectOfType<game::Player>()) player->Unpause();
        } else if (canvas->PauseButton && canvas->PauseButton->IsInteractable()) {
            canvas->PauseButton->Press();
        }
    }
};

}  // namespace

void RegisterDesktopKeys() {
    TypeRegistry::Register<UseKey>("UseKey").Field("Reach", &UseKey::Reach);
    TypeRegistry::Register<PauseKey>("PauseKey");
}

}  // namespace app
