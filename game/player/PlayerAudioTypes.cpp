/*
 * Registers the player audio component and part of its members with the engine's type registry
 * under text names, so that level data can refer to them.
 */
#include "game/player/PlayerAudioTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/player/PlayerAudioSystem.h"

namespace game {

void RegisterPlayerAudioTypes() {
    // Renaming a C++ member is harmless as long as its string stays the same. CurrentSource and
    // PlayOneShot have no entry here.
    engine::TypeRegistry::Register<PlayerAudioSystem>("PlayerAudioSystem")
        .Field("AmbientSource", &PlayerAudioSystem::AmbientSource)
        .Field("MonsterThemeSource", &PlayerAudioSystem::MonsterThemeSource)
        .Field("OneShotesSource", &PlayerAudioSystem::OneShotesSource)
        .Field("BehindPlayerSoundsFrequency", &PlayerAudioSystem::BehindPlayerSoundsFrequency)
        .Field("DistancePlayBehindPlayerSounds", &PlayerAudioSystem::DistancePlayBehindPlayerSounds)
        .Method("PlayPickUpSound", &PlayerAudioSystem::PlayPickUpSound)
        .Method("FromMainToMonsterTheme", &PlayerAudioSystem::FromMainToMonsterTheme)
        .Method("FromMonsterToMainTheme", &PlayerAudioSystem::FromMonsterToMainTheme)
        .Method("PlaySoundVoiceMonster", &PlayerAudioSystem::PlaySoundVoiceMonster);
}

}  // namespace game
