#include "game/persistence/PlayerSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "game/persistence/RuntimeDataHandler.h"

namespace game {

void PlayerSpawner::OnCreated() { SubscribeToHandler(); }

void PlayerSpawner::OnFirstFrame() {
    // Objects of a scene are created in file order, so a handler listed after the spawner did
    // not exist yet when the spawner was created. It asks for the player only at the end of
    // the first frame, so looking again now is still in time.
    if (runtimeDataHandler) return;
    if (!SubscribeToHandler()) {
        engine::Log::Error("PlayerSpawner '" + Object().Name() +
                           "': no RuntimeDataHandler in the scene; "
                           "no player will be spawned");
    }
}

void PlayerSpawner::OnDestroyed() {
    if (RuntimeDataHandler* handler = runtimeDataHandler.Get()) {
        handler->PlayerSpawn.Unsubscribe(this, &PlayerSpawner::SpawnPlayer);
    }
}

bool PlayerSpawner::SubscribeToHandler() {
    runtimeDataHandler = engine::SceneManager::FindObjectOfType<RuntimeDataHandler>();
    if (!runtimeDataHandler) return false;
    runtimeDataHandler->PlayerSpawn.Subscribe(this, &PlayerSpawner::SpawnPlayer);
    return true;
}

void PlayerSpawner::SpawnPlayer(engine::Transform* transformToSpawn) {
    const engine::Transform* spot = transformToSpawn ? transformToSpawn : newGameTransformToSpawn.Get();
    if (!spot) {
        // Better a player where the template puts it than no player at all.
        engine::Log::Error("PlayerSpawner '" + Object().Name() +
                           "': no newGameTransformToSpawn; the player is placed where its template puts it");
        Spawned(engine::SceneManager::Instantiate(PLAYER_TEMPLATE));
        return;
    }
    Spawned(engine::SceneManager::Instantiate(PLAYER_TEMPLATE, spot->Position(), spot->Rotation()));
}

void PlayerSpawner::Spawned(const engine::SceneObject* player) {
    // Without a player the level runs on with nothing drawn and nothing to press.
    if (!player) {
        engine::Application::ReportFatal(std::string("the player's template \"") + PLAYER_TEMPLATE +
                                         "\" is missing or damaged");
    }
}

}  // namespace game
