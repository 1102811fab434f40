/*
 * Keeps the player's settings in the preferences store and passes numeric ones on to audio,
 * rendering and the camera. A table gives each number its default and range; reading and writing
 * both go through it, so callers get values within range. Setting a number stores and applies it
 * at once, while switches are only stored here for others to read.
 */
#include "game/player/PlayerSettings.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioService.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/player/KeyBindings.h"
#include "game/player/PlayerCamera.h"

namespace game {

namespace {

// Both bounds are inclusive, and low must not exceed high, as std::clamp requires.
struct NumberSetting {
    std::string_view key;
    float defaultValue;
    float low;
    float high;
};

constexpr std::array<NumberSetting, 6> NUMBERS{{
    {PlayerSettings::MASTER_VOLUME_KEY, 1.0f, 0.0f, 1.0f},
    {PlayerSettings::MUSIC_VOLUME_KEY, 1.0f, 0.0f, 1.0f},
    {PlayerSettings::EFFECTS_VOLUME_KEY, 1.0f, 0.0f, 1.0f},
    {PlayerSettings::BRIGHTNESS_KEY, 1.0f, 0.5f, 2.0f},
    {PlayerSettings::FIELD_OF_VIEW_KEY, PlayerSettings::DEFAULT_FIELD_OF_VIEW, 50.0f, 90.0f},
    {PlayerSettings::RENDER_SCALE_KEY, 1.0f, 0.25f, 1.0f},
}};

// The pointer refers to the constant table, so it stays valid; null means the key is not a numeric
// setting.
const NumberSetting* FindNumber(std::string_view key) {
    for (const NumberSetting& setting : NUMBERS)
        if (setting.key == key) return &setting;
    return nullptr;
}

void ApplyFieldOfView(float degrees) {
    // The level's player camera; the menu has none, and the level applies it when it loads.
    if (PlayerCamera* camera = engine::SceneManager::FindObjectOfType<PlayerCamera>()) {
        if (engine::Camera* lens = camera->GetComponent<engine::Camera>()) lens->FieldOfView = degrees;
    }
}

// A row added to NUMBERS needs a branch here too, or its value is stored without taking effect.
void Apply(std::string_view key, float value) {
    engine::AudioService& audio = engine::AudioService::Instance();
    if (key == PlayerSettings::MASTER_VOLUME_KEY) audio.SetMasterVolume(value);
    if (key == PlayerSettings::MUSIC_VOLUME_KEY) audio.SetGroupVolume(engine::AudioGroup::Music, value);
    if (key == PlayerSettings::EFFECTS_VOLUME_KEY) audio.SetGroupVolume(engine::AudioGroup::Effects, value);
    if (key == PlayerSettings::BRIGHTNESS_KEY) engine::Renderer::SetBrightness(value);
    if (key == PlayerSettings::RENDER_SCALE_KEY) engine::Renderer::SetRenderScale(value);
    if (key == PlayerSettings::FIELD_OF_VIEW_KEY) ApplyFieldOfView(value);
}

}  // namespace

bool PlayerSettings::IsNumber(std::string_view key) { return FindNumber(key) != nullptr; }

float PlayerSettings::Number(std::string_view key) {
    const NumberSetting* setting = FindNumber(key);
    if (setting == nullptr) return 0.0f;
    // Clamped on reading as well, since the stored value may be out of range: a brightness of 3 is
    // returned as 2.
    return std::clamp(engine::Preferences::GetFloat(key, setting->defaultValue), setting->low, setting->high);
}

void PlayerSettings::SetNumber(std::string_view key, float value) {
    const NumberSetting* setting = FindNumber(key);
    if (setting == nullptr) return;
    // Clamped before both uses, so the stored and the applied value agree: a field of view of 120
    // becomes 90 in both.
    value = std::clamp(value, setting->low, setting->high);
    // Stored, not yet written: a slider sends a value for every step of a drag, and the panel
    // writes the file when it closes (the app writes it at quit as well).
    engine::Preferences::SetFloat(key, value);
    Apply(key, value);
}

bool PlayerSettings::Switch(std::string_view key) {
    // Adaptive resolution is on until the player turns it off; other switches start off.
    const int byDefault = key == ADAPTIVE_RESOLUTION_KEY ? 1 : 0;
    return engine::Preferences::GetInt(key, byDefault) == 1;
}

void PlayerSettings::SetSwitch(std::string_view key, bool on) {
    engine::Preferences::SetInt(key, on ? 1 : 0);
    // Written at once, unlike the numbers, because a switch does not send a stream of values.
    engine::Preferences::Save();
}

void PlayerSettings::ApplyStored() {
    // Reading through Number means that settings never stored are applied with their defaults.
    for (const NumberSetting& setting : NUMBERS) Apply(setting.key, Number(setting.key));
    KeyBindings::ApplyToInput();
}

}  // namespace game
