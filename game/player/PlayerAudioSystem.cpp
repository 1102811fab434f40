/*
 * Plays the level's music and one-off sounds in answer to game events. Music runs on an ambient
 * and a monster source, and CurrentSource points at the one that death, the seen note and the
 * final corridor must stop or take over. One-off clips go through a third source, while whispers
 * are placed at a point in the world. Clips are loaded before the event subscriptions are made, so
 * handlers find them in place, and the ambient music starts on the first frame. A counter raised
 * by the three interrupting events tells a chase still in its intro that it has lost the music.
 */
#include "game/player/PlayerAudioSystem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/math/Vector3.h"
#include "game/core/EventManager.h"
#include "game/monsters/LinearMonsterTrigger.h"
#include "game/rendering/FloorRenderersController.h"

namespace game {

namespace {

// The one floor index that OnEnterFloor and OnLeaveFloor react to; other floors leave the music as
// it is.
constexpr std::int32_t MORGUE_FLOOR = 0;
// Set once before the intro, so the looped theme that follows on the same source plays at this
// volume too.
constexpr float MONSTER_THEME_VOLUME = 0.85f;
constexpr float MONSTER_INTRO_SECONDS = 1.18f;
constexpr float MONSTER_FADE_SECONDS = 3.0f;
constexpr float FINAL_CORRIDOR_VOLUME = 0.75f;

// A failed load is logged once here and gives null, so each place that plays a clip has to accept
// null.
PlayerAudioSystem::ClipPointer LoadClip(std::string_view path) {
    PlayerAudioSystem::ClipPointer clip = engine::Resources::Load<engine::AudioClip>(path);
    if (!clip) engine::Log::Error("PlayerAudioSystem: no audio clip at \"" + std::string(path) + "\"; it stays silent");
    return clip;
}

// An empty folder gives an empty list, which RandomClip turns into a null clip.
std::vector<PlayerAudioSystem::ClipPointer> LoadFolder(std::string_view folder) {
    std::vector<PlayerAudioSystem::ClipPointer> clips;
    for (auto& clip : engine::Resources::LoadAll<engine::AudioClip>(folder)) clips.push_back(std::move(clip));
    if (clips.empty()) {
        engine::Log::Error("PlayerAudioSystem: no audio clips in \"" + std::string(folder) + "\"; they stay silent");
    }
    return clips;
}

}  // namespace

engine::Ref<PlayerAudioSystem> PlayerAudioSystem::instance;

PlayerAudioSystem* PlayerAudioSystem::Instance() { return instance.Get(); }

void PlayerAudioSystem::OnCreated() {
    // The newest component wins: an older one still registered is removed, and this one takes its
    // place.
    if (PlayerAudioSystem* older = instance.Get(); older && older != this) {
        // Two on one object: removing the object would take the new one with it.
        if (&older->Object() == &Object()) {
            engine::SceneManager::Destroy(older);
        } else {
            engine::SceneManager::Destroy(&older->Object());
        }
    }
    // OnDestroyed leaves `instance` alone, so the older component's removal can't clear this new
    // value, whenever it happens.
    instance = this;

    LoadMusicAndSounds();
    if (!AmbientSource || !MonsterThemeSource || !OneShotesSource) {
        engine::Log::Error("PlayerAudioSystem on '" + Object().Name() +
                           "': an audio source is not set (AmbientSource, MonsterThemeSource, OneShotesSource); "
                           "what it would play stays silent");
    }
    // Only assigns the clip; playback waits for OnFirstFrame.
    if (AmbientSource) AmbientSource->SetClip(ambientTheme);
    // Without a first draw here, the whisper timer would be compared with a delay nobody had
    // chosen.
    DrawTimeToNextBehindPlayerSound();

    // Every subscription made here needs its twin in OnDestroyed, with the same event and the same
    // method.
    EventManager::PlayerDeath.Subscribe(this, &PlayerAudioSystem::OnPlayerDeath);
    EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(this, &PlayerAudioSystem::OnPlayerEnteredFinalRoomCorridor);
    LinearMonsterTrigger::LinearMosnterTriggerActivated.Subscribe(
        this, &PlayerAudioSystem::PlayLinearMosnterTriggerActivationSound);
    EventManager::PlayerHadSeenNote.Subscribe(this, &PlayerAudioSystem::OnPlayerSeenNote);
    EventManager::ScreamerOneShotRequest.Subscribe(this, &PlayerAudioSystem::PlayOneShotScreamerSound);
    FloorRenderersController::EnterFloor.Subscribe(this, &PlayerAudioSystem::OnEnterFloor);
    FloorRenderersController::LeaveFloor.Subscribe(this, &PlayerAudioSystem::OnLeaveFloor);
    EventManager::OpenNote.Subscribe(this, &PlayerAudioSystem::OnOpenNote);
    EventManager::CloseNote.Subscribe(this, &PlayerAudioSystem::OnCloseNote);
    EventManager::OpenedLock.Subscribe(this, &PlayerAudioSystem::OnPadlockOpened);
}

void PlayerAudioSystem::OnDestroyed() {
    EventManager::PlayerDeath.Unsubscribe(this, &PlayerAudioSystem::OnPlayerDeath);
    EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(this,
                                                             &PlayerAudioSystem::OnPlayerEnteredFinalRoomCorridor);
    LinearMonsterTrigger::LinearMosnterTriggerActivated.Unsubscribe(
        this, &PlayerAudioSystem::PlayLinearMosnterTriggerActivationSound);
    EventManager::PlayerHadSeenNote.Unsubscribe(this, &PlayerAudioSystem::OnPlayerSeenNote);
    EventManager::ScreamerOneShotRequest.Unsubscribe(this, &PlayerAudioSystem::PlayOneShotScreamerSound);
    FloorRenderersController::EnterFloor.Unsubscribe(this, &PlayerAudioSystem::OnEnterFloor);
    FloorRenderersController::LeaveFloor.Unsubscribe(this, &PlayerAudioSystem::OnLeaveFloor);
    EventManager::OpenNote.Unsubscribe(this, &PlayerAudioSystem::OnOpenNote);
    EventManager::CloseNote.Unsubscribe(this, &PlayerAudioSystem::OnCloseNote);
    EventManager::OpenedLock.Unsubscribe(this, &PlayerAudioSystem::OnPadlockOpened);
}

void PlayerAudioSystem::LoadMusicAndSounds() {
    fromAmbientToMorgueFX = LoadClip("Audio/Sounds/misc/something-scary");
    fromMorgueToAmbientFX = LoadClip("Audio/Sounds/misc/enter_into_horror");
    oneShotSoundForLinearMonster = LoadClip("Audio/Sounds/random_oneshotes/slayclaw_1");
    finalCorridorTheme = LoadClip("Audio/Music/final_theme");
    deathClip = LoadClip("Audio/Sounds/death");
    pickupClip = LoadClip("Audio/Sounds/Interaction_sounds/sound_pickup");
    ambientTheme = LoadClip("Audio/Music/ambient_02");
    morgueTheme = LoadClip("Audio/Music/morgue_theme");
    monsterStartSound = LoadClip("Audio/Music/Monster/monster_intro");
    monsterTheme = LoadClip("Audio/Music/Monster/monster_track");
    oneShots = LoadFolder("Audio/Sounds/random_oneshotes");
    behindPlayerSounds = LoadFolder("Audio/Sounds/voice_back");
    monsterStartVoiceSounds = LoadFolder("Audio/Sounds/woman_laught");
    openNote = LoadClip("Audio/Sounds/Interaction_sounds/open_note");
    closeNote = LoadClip("Audio/Sounds/Interaction_sounds/close_note");
    padLockOpened = LoadClip("Audio/Sounds/Interaction_sounds/padlock_unlock");
}

void PlayerAudioSystem::OnFirstFrame() {
    // CurrentSource is set even when the clip is missing, so later handlers still have a source to
    // put their own music on.
    if (AmbientSource && AmbientSource->Clip()) AmbientSource->Play();
    CurrentSource = AmbientSource;
}

void PlayerAudioSystem::OnFrame() {
    // The flag is never lowered in this code, so entering the final corridor ends the whispers for
    // good.
    if (!isPlayerEnteredFinalCorridor) CheckForPlayBehindPlayerSound();
}

void PlayerAudioSystem::CheckForPlayBehindPlayerSound() {
    // Sums frame times until the drawn delay is reached. With a delay of 20 s, a sum of 19.99
    // returns early, and the next 0.02 s frame lets the whisper through.
    timerBehindPlayerSound += engine::Time::DeltaTime();
    if (timerBehindPlayerSound < timeToNextBehindPlayerSound) return;

    const ClipPointer clip = RandomClip(behindPlayerSounds);
    // Straight behind this object, wherever it sits under its parent: the whisper must come
    // from behind the listener, not from a point shifted by the object's own offset.
    const engine::Vector3 behind =
        GetTransform().TransformPoint(engine::Vector3(0.0f, 0.0f, -DistancePlayBehindPlayerSounds));
    if (clip) engine::AudioSource::PlayClipAtPoint(clip, behind, 1.0f);

    // Reset and redrawn even when there was no clip to play; otherwise the check would pass again
    // on every following frame. The overshoot is dropped, not carried into the next delay.
    timerBehindPlayerSound = 0.0f;
    DrawTimeToNextBehindPlayerSound();
}

void PlayerAudioSystem::DrawTimeToNextBehindPlayerSound() {
    // x and y are the shortest and longest delay, in the same seconds that DeltaTime adds up.
    timeToNextBehindPlayerSound = engine::Random::Range(BehindPlayerSoundsFrequency.x, BehindPlayerSoundsFrequency.y);
}

PlayerAudioSystem::ClipPointer PlayerAudioSystem::RandomClip(const std::vector<ClipPointer>& clips) {
    if (clips.empty()) return nullptr;
    // The index is valid only because the integer Range leaves out its upper bound: three clips
    // give 0, 1 or 2. The empty list has to be turned away first, as it has no valid index.
    return clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

void PlayerAudioSystem::PlayOneShot(const ClipPointer& clip, float volume, float pitch) {
    if (!clip || !OneShotesSource) return;
    // The pitch belongs to the source, not to the clip, and stays set after this call.
    OneShotesSource->SetPitch(pitch);
    OneShotesSource->PlayOneShot(clip, volume);
}

// Leaves the pitch alone, so the clip plays at whatever the last PlayOneShot call set.
void PlayerAudioSystem::PlayOnOneShotSource(const ClipPointer& clip, float volume) {
    if (!clip || !OneShotesSource) return;
    OneShotesSource->PlayOneShot(clip, volume);
}

void PlayerAudioSystem::PlayPickUpSound() {
    if (pickupClip) PlayOneShot(pickupClip, 1.0f, 1.0f);
}

void PlayerAudioSystem::PlaySoundVoiceMonster() {
    const ClipPointer clip = RandomClip(monsterStartVoiceSounds);
    // An empty voice folder gives a null clip, which PlayOneShot drops. The volume is drawn anew
    // for each call, so repeats differ slightly.
    PlayOneShot(clip, engine::Random::Range(0.8f, 0.9f), 1.0f);
}

void PlayerAudioSystem::PlayOneShotScreamerSound() {
    const ClipPointer clip = RandomClip(oneShots);
    PlayOneShot(clip, engine::Random::Range(0.3f, 0.4f), 1.0f);
}

void PlayerAudioSystem::PlayLinearMosnterTriggerActivationSound() {
    PlayOneShot(oneShotSoundForLinearMonster, 0.5f, 1.0f);
}

// Starts the sequence and returns; the switch to the looped theme happens later, inside it.
void PlayerAudioSystem::FromMainToMonsterTheme() { StartSequence(FromMainToMonsterThemeCororutine()); }

void PlayerAudioSystem::FromMonsterToMainTheme() { StartSequence(FromMonsterToMainThemeCoroutine()); }

engine::Sequence PlayerAudioSystem::FromMainToMonsterThemeCororutine() {
    if (AmbientSource) AmbientSource->Stop();
    if (MonsterThemeSource) {
        MonsterThemeSource->SetVolume(MONSTER_THEME_VOLUME);
        // The intro must not repeat; looping is turned on only when the main theme replaces it.
        MonsterThemeSource->SetLoop(false);
        MonsterThemeSource->SetClip(monsterStartSound);
        if (monsterStartSound) MonsterThemeSource->Play();
    }
    CurrentSource = MonsterThemeSource;
    // Taken before the wait and compared after it. If the counter was 2 here and death raises it
    // to 3 during the intro, the values differ and the sequence ends without touching the source.
    const int interruptionsAtStart = musicInterruptions;

    co_await engine::Seconds(MONSTER_INTRO_SECONDS);

    // Death, the final note or the final corridor during the intro took the music over; the
    // theme must not come back over them.
    if (musicInterruptions != interruptionsAtStart) co_return;
    // Without a theme clip the intro simply plays out, since nothing has stopped it.
    if (!MonsterThemeSource || !monsterTheme) co_return;
    MonsterThemeSource->SetClip(monsterTheme);
    MonsterThemeSource->SetLoop(true);
    MonsterThemeSource->Play();
}

// The ambient music returns at once, and the monster music fades out underneath it. CurrentSource
// moves before the fade, so an interruption during those seconds acts on the ambient source.
engine::Sequence PlayerAudioSystem::FromMonsterToMainThemeCoroutine() {
    if (AmbientSource && AmbientSource->Clip()) AmbientSource->Play();
    CurrentSource = AmbientSource;
    float elapsed = 0.0f;
    const float startVolume = MonsterThemeSource ? MonsterThemeSource->Volume() : 0.0f;

    while (elapsed < MONSTER_FADE_SECONDS) {
        // Linear from the volume found at the start: from 0.85, halfway through at 1.5 s it is
        // 0.425. The last pass of the loop still leaves a little above zero, hence the explicit 0
        // after it.
        if (MonsterThemeSource) MonsterThemeSource->SetVolume(startVolume * (1.0f - elapsed / MONSTER_FADE_SECONDS));
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    // The monster source keeps its looped clip, silent, until the next chase raises it again.
    if (MonsterThemeSource) MonsterThemeSource->SetVolume(0.0f);
}

void PlayerAudioSystem::OnPlayerDeath() {
    ++musicInterruptions;
    // Stops the music before the death clip, which goes to the one-shot source and so isn't part
    // of what is being stopped.
    if (CurrentSource) CurrentSource->Stop();
    PlayOnOneShotSource(deathClip, 1.0f);
}

void PlayerAudioSystem::OnPlayerEnteredFinalRoomCorridor() {
    ++musicInterruptions;
    // Set before the source check, so the whispers end even when there is no music source to take
    // over.
    isPlayerEnteredFinalCorridor = true;
    if (!CurrentSource) return;
    CurrentSource->Stop();
    // The corridor theme goes on whichever source is current, ambient or monster, and replaces its
    // clip and volume.
    CurrentSource->SetClip(finalCorridorTheme);
    CurrentSource->SetVolume(FINAL_CORRIDOR_VOLUME);
    if (finalCorridorTheme) CurrentSource->Play();
}

void PlayerAudioSystem::OnPlayerSeenNote() {
    ++musicInterruptions;
    if (CurrentSource) CurrentSource->Stop();
}

void PlayerAudioSystem::OnEnterFloor(std::int32_t floor) {
    // Acts only while the ambient source is playing. A floor change during a chase, or after death
    // has silenced the music, is dropped rather than remembered, so it can't start music over
    // them.
    if (floor != MORGUE_FLOOR || !AmbientSource || !AmbientSource->IsPlaying()) return;
    PlayOnOneShotSource(fromAmbientToMorgueFX, 0.2f);
    SwitchMainTheme(morgueTheme);
}

void PlayerAudioSystem::OnLeaveFloor(std::int32_t floor) {
    if (floor != MORGUE_FLOOR || !AmbientSource || !AmbientSource->IsPlaying()) return;
    PlayOnOneShotSource(fromMorgueToAmbientFX, 0.02f);
    SwitchMainTheme(ambientTheme);
}

void PlayerAudioSystem::SwitchMainTheme(const ClipPointer& theme) {
    // A theme that failed to load leaves the present one playing instead of cutting to silence.
    if (!theme || !AmbientSource) return;
    AmbientSource->SetClip(theme);
    AmbientSource->Play();
}

// Every note sounds the same, so the id isn't used.
void PlayerAudioSystem::OnOpenNote(const std::string& /*noteId*/) { PlayOneShot(openNote, 0.3f, 1.0f); }

void PlayerAudioSystem::OnCloseNote() { PlayOneShot(closeNote, 0.05f, 1.0f); }

void PlayerAudioSystem::OnPadlockOpened() { PlayOneShot(padLockOpened, 0.5f, 1.0f); }

}  // namespace game
