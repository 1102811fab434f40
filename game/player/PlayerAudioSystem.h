#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Vector2.h"

namespace game {

// The level's music and sound-effect centre: the main theme (its own on the morgue floor), the
// cross-fades to the monster theme and back, whispers behind the player at random intervals,
// scare one-shots, the note, padlock, pickup and death sounds and the final corridor theme.
// Other components play their own one-shots through it. The newest instance wins.
class PlayerAudioSystem : public engine::Component {
public:
    using ClipPointer = std::shared_ptr<const engine::AudioClip>;

    // The registered instance; null before one is created or once it is destroyed.
    static PlayerAudioSystem* Instance();

    // Plays the main theme.
    engine::Ref<engine::AudioSource> AmbientSource;
    // Plays the monster intro and the monster theme.
    engine::Ref<engine::AudioSource> MonsterThemeSource;
    // The source carrying the music now: AmbientSource from the first frame, MonsterThemeSource
    // while the monster theme plays.
    engine::Ref<engine::AudioSource> CurrentSource;
    // Every one-shot of this component and of its callers plays here.
    engine::Ref<engine::AudioSource> OneShotesSource;
    // Shortest (x) and longest (y) seconds between two behind-player sounds.
    engine::Vector2 BehindPlayerSoundsFrequency{10.0f, 20.0f};
    // Metres behind this object at which a behind-player sound is placed.
    float DistancePlayBehindPlayerSounds = 2.0f;

    // Plays `clip` once on OneShotesSource at the volume scale `volume` ([0, 1]) and playback
    // speed `pitch`. The pitch stays on the source for the one-shots after it. A missing clip
    // plays nothing.
    void PlayOneShot(const ClipPointer& clip, float volume, float pitch);
    void PlayPickUpSound();
    // The chase music: the intro, then 1.18 s later the looped theme.
    void FromMainToMonsterTheme();
    // Back to the main theme at once while the monster theme fades out over 3 s.
    void FromMonsterToMainTheme();
    void PlaySoundVoiceMonster();

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void LoadMusicAndSounds();
    void CheckForPlayBehindPlayerSound();
    void DrawTimeToNextBehindPlayerSound();
    engine::Sequence FromMainToMonsterThemeCororutine();
    engine::Sequence FromMonsterToMainThemeCoroutine();

    void OnPlayerDeath();
    void OnPlayerEnteredFinalRoomCorridor();
    void PlayLinearMosnterTriggerActivationSound();
    void OnPlayerSeenNote();
    void PlayOneShotScreamerSound();
    void OnEnterFloor(std::int32_t floor);
    void OnLeaveFloor(std::int32_t floor);
    void OnOpenNote(const std::string& noteId);
    void OnCloseNote();
    void OnPadlockOpened();

    // Plays `clip` on OneShotesSource at `volume` with the pitch the source has now.
    void PlayOnOneShotSource(const ClipPointer& clip, float volume);
    // Gives AmbientSource `theme` and plays it, unless the theme is missing.
    void SwitchMainTheme(const ClipPointer& theme);
    static ClipPointer RandomClip(const std::vector<ClipPointer>& clips);

    static engine::Ref<PlayerAudioSystem> instance;

    ClipPointer fromAmbientToMorgueFX;
    ClipPointer fromMorgueToAmbientFX;
    ClipPointer oneShotSoundForLinearMonster;
    ClipPointer finalCorridorTheme;
    ClipPointer deathClip;
    ClipPointer pickupClip;
    ClipPointer ambientTheme;
    ClipPointer morgueTheme;
    ClipPointer monsterStartSound;
    ClipPointer monsterTheme;
    std::vector<ClipPointer> oneShots;
    std::vector<ClipPointer> behindPlayerSounds;
    std::vector<ClipPointer> monsterStartVoiceSounds;
    ClipPointer openNote;
    ClipPointer closeNote;
    ClipPointer padLockOpened;

    float timeToNextBehindPlayerSound = 0.0f;
    float timerBehindPlayerSound = 0.0f;
    bool isPlayerEnteredFinalCorridor = false;
    // Counts the moments that silence or replace the music (death, the final note, the final
    // corridor), so a chase intro still pending then does not bring the monster theme back.
    int musicInterruptions = 0;
};

}  // namespace game
