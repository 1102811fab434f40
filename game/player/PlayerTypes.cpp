#include "game/player/PlayerTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/player/InteractObject.h"
#include "game/player/Key.h"
#include "game/player/Note.h"
#include "game/player/NotesEnabler.h"
#include "game/player/Player.h"
#include "game/player/PlayerCaster.h"
#include "game/player/ViewObject.h"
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

    // The casting finds the things it offers by these marks; the level puts them on the things.
    engine::TypeRegistry::Register<PlayerCaster>("PlayerCaster")
        .Field("Camera", &PlayerCaster::Camera)
        .Field("UICanvas", &PlayerCaster::UICanvas)
        .Field("Player", &PlayerCaster::Player)
        .Method("CloseNote", &PlayerCaster::CloseNote);
    engine::TypeRegistry::Register<Note>("Note").Field("NoteId", &Note::NoteId);
    engine::TypeRegistry::Register<Key>("Key").Field("ID", &Key::ID);
    engine::TypeRegistry::Register<ViewObject>("ViewObject").Field("MessageId", &ViewObject::MessageId);
    engine::TypeRegistry::Register<InteractObject>("InteractObject")
        .Field("ExaminableObject", &InteractObject::ExaminableObject);

    engine::TypeRegistry::RegisterRecord<NotesEnabler::NoteInfo>("NoteInfo")
        .Field("Id", &NotesEnabler::NoteInfo::Id)
        .Field("RuSprite", &NotesEnabler::NoteInfo::RuSprite)
        .Field("EnSprite", &NotesEnabler::NoteInfo::EnSprite);
    engine::TypeRegistry::Register<NotesEnabler>("NotesEnabler")
        .Field("Notes", &NotesEnabler::Notes)
        .Field("NoteRenderer", &NotesEnabler::NoteRenderer)
        .Method("CloseNote", &NotesEnabler::CloseNote);
}

}  // namespace game
