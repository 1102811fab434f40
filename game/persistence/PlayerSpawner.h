#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class RuntimeDataHandler;

// Creates the player from the template "Player" where the save-data handler says: at the last
// checkpoint's spot, or at the new-game spot.
class PlayerSpawner : public engine::Component {
public:
    static constexpr const char* PLAYER_TEMPLATE = "Player";

    engine::Ref<engine::Transform> newGameTransformToSpawn;

    // Handler of PlayerSpawn of RuntimeDataHandler; null `transformToSpawn` is a new game.
    void SpawnPlayer(engine::Transform* transformToSpawn);

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    // True when subscribed.
    bool SubscribeToHandler();
    // A level without its player cannot be played: that is reported as fatal.
    static void Spawned(const engine::SceneObject* player);

    engine::Ref<RuntimeDataHandler> runtimeDataHandler;
};

}  // namespace game
