#include "game/rendering/CeilingLamp.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/core/EventManager.h"
#include "game/rendering/FloorRenderersController.h"

namespace game {

namespace {

// Of full brightness while a flickering tube drops out: never quite black, so the fitting still
// reads as a lamp.
constexpr float DIMMED_SHARE = 0.12f;

}  // namespace

void CeilingLamp::OnCreated() {
    light = Object().GetComponent<engine::Light>();
    if (light) fullIntensity = light->Intensity;
    if (Floor < 0) return;
    EventManager::StartFloorDetected.Subscribe(this, &CeilingLamp::FloorChanged);
    FloorRenderersController::EnterFloor.Subscribe(this, &CeilingLamp::FloorChanged);
}

void CeilingLamp::OnDestroyed() {
    if (Floor < 0) return;
    EventManager::StartFloorDetected.Unsubscribe(this, &CeilingLamp::FloorChanged);
    FloorRenderersController::EnterFloor.Unsubscribe(this, &CeilingLamp::FloorChanged);
}

void CeilingLamp::FloorChanged(std::int32_t floor) {
    lit = floor == Floor;
    Show();
}

void CeilingLamp::OnFrame() {
    if (!Flickers) {
        // A steady lamp has nothing to do from frame to frame: out of the frame's list for good.
        Component::OnFrame();
        return;
    }
    if (!lit) return;
    untilChange -= engine::Time::DeltaTime();
    if (untilChange > 0.0f) return;
    dimmed = !dimmed;
    // Short drop-outs, longer steady spells, now and then a long dark pause.
    untilChange = dimmed ? engine::Random::Range(0.03f, engine::Random::Range(0, 6) == 0 ? 1.2f : 0.18f)
                         : engine::Random::Range(0.05f, 2.5f);
    Show();
}

void CeilingLamp::Show() {
    if (!light) return;
    light->SetEnabled(lit);
    light->Intensity = Flickers && dimmed ? fullIntensity * DIMMED_SHARE : fullIntensity;
}

}  // namespace game
