#include "game/menus/UISoundsController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"

namespace game {

namespace {

UISoundsController::ClipPointer LoadClip(const char* path) {
    UISoundsController::ClipPointer clip = engine::Resources::Load<engine::AudioClip>(path);
    if (!clip)
        engine::Log::Error(std::string("UISoundsController: no audio clip at \"") + path + "\"; it stays silent");
    return clip;
}

}  // namespace

engine::Ref<UISoundsController> UISoundsController::instance;

UISoundsController* UISoundsController::Instance() { return instance.Get(); }

void UISoundsController::OnCreated() {
    // The first controller stays: it is already kept across loads, and every button that found
    // it keeps a live one. A second one (a scene started on its own that holds one) goes.
    if (UISoundsController* registered = instance.Get(); registered && registered != this) {
        engine::Log::Info("UISoundsController on '" + Object().Name() + "' removed: one is already registered");
        engine::SceneManager::Destroy(this);
        return;
    }
    instance = this;
    engine::SceneManager::KeepAcrossLoads(Object());
    source = GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Error("Null here: UISoundsController on '" + Object().Name() +
                           "' has no AudioSource; interface sounds stay silent");
    }
    buttonClick = LoadClip(BUTTON_CLICK_PATH);
    select = LoadClip(SELECT_PATH);
    soundByType = {{UISoundType::Click, buttonClick}, {UISoundType::Selection, select}};
}

void UISoundsController::PlayUISound(UISoundType soundType) {
    if (!source) return;
    const auto found = soundByType.find(soundType);
    if (found == soundByType.end() || !found->second) return;
    source->PlayOneShot(found->second, VOLUME_SCALE);
}

}  // namespace game
