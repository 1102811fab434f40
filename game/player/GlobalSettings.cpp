#include "game/player/GlobalSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

namespace game {

namespace {

// A Ref reads empty once the holder is destroyed, so Instance never hands out a dead component.
engine::Ref<GlobalSettings> instance;

}  // namespace

GlobalSettings* GlobalSettings::Instance() { return instance.Get(); }

void GlobalSettings::OnCreated() {
    // A second holder (a scene holding one opened again) is removed and the first one stays
    // registered: its value is the one the player set, and every reader keeps a live instance.
    if (GlobalSettings* registered = instance.Get(); registered && registered != this) {
        engine::Log::Info("GlobalSettings on '" + Object().Name() + "' removed: one is already registered");
        engine::SceneManager::Destroy(this);
        return;
    }
    instance = this;
    engine::SceneManager::KeepAcrossLoads(Object());
}

}  // namespace game
