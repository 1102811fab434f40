#include "game/player/PlayerTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/player/Player.h"
#include "game/presentation/UICanvas.h"

namespace game {

// Health, the key flag and the clips are set from code; the level data gives the masks and the
// references, and binds the pause, resume, restart and to-menu buttons to these methods.
void RegisterPlayerTypes() {
    engine::TypeRegistry::Register<Player>("Player")
        .Field("DoorMask", &Player::DoorMask)
        .Field("LockPreviewLayerMask", &Player::LockPreviewLayerMask)
        .Field("Camera", &Player::Camera)
        .Field("UICanvas", &Player::UICanvas)
        .Field("Key", &Player::Key)
        .Method("ReceiveDamage", &Player::ReceiveDamage)
        .Method("Pause", &Player::Pause)
        .Method("Unpause", &Player::Unpause)
        .Method("RestartGame", &Player::RestartGame)
        .Method("ToMenu", &Player::ToMenu);
}

}  // namespace game
