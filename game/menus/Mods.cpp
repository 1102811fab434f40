/*
 * Runs one button through two phases, with the state kept in Preferences and not in members. While
 * videos are left, a press shows a rewarded ad; after that it flips the stored flag of the mod.
 * Mods only reads the count and redraws when RewardVideoWatched fires, so RedrawModsUI can rebuild
 * the button from the preferences at any moment.
 */
#include "game/menus/Mods.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Preferences.h"
#include "game/menus/AdmobController.h"
#include "game/menus/Captions.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

namespace {

// With nothing stored yet the full SUPER_SPEED_VIDEOS is still to be watched; zero or less means
// unlocked.
int VideosLeft() {
    return engine::Preferences::GetInt(AdmobController::SUPER_SPEED_AD_PREFERENCE, AdmobController::SUPER_SPEED_VIDEOS);
}

}  // namespace

void Mods::OnCreated() {
    if (!SuperSpeedButton || !Back || !MainMenu || !watchAdLabel) {
        engine::Log::Error("Null here: Mods on '" + Object().Name() +
                           "' misses a part (SuperSpeedButton, Back, MainMenu, watchAdLabel)");
    }
    if (Back) Back->onClick.AddListener(this, &Mods::OnBackButtonClicked);
    if (SuperSpeedButton) SuperSpeedButton->onClick.AddListener(this, &Mods::OnSuperSpeedButtonClicked);
    // The event belongs to the class, so no AdmobController instance is needed to subscribe.
    // OnDestroyed must unsubscribe, or the event would go on calling a destroyed panel.
    AdmobController::RewardVideoWatched.Subscribe(this, &Mods::OnRewardVideoWatched);
}

void Mods::OnDestroyed() {
    if (Back) Back->onClick.RemoveListener(this, &Mods::OnBackButtonClicked);
    if (SuperSpeedButton) SuperSpeedButton->onClick.RemoveListener(this, &Mods::OnSuperSpeedButtonClicked);
    AdmobController::RewardVideoWatched.Unsubscribe(this, &Mods::OnRewardVideoWatched);
}

void Mods::OnEnabled() {
    SetText(moreMods, LocalizatonManager::Text("more-mods"));
    SetText(header, LocalizatonManager::Text("mods-header"));
    SetText(SuperSpeed, LocalizatonManager::Text("super-speed"));
    SetCaption(Back, LocalizatonManager::Text("back"));
    RedrawModsUI();
}

void Mods::OnDisabled() {
    // Toggles made while the panel was open are saved together here, not at each press.
    engine::Preferences::Save();
    SetCaption(Back, "");
    SetText(adHeader, "");
}

void Mods::OnRewardVideoWatched() { RedrawModsUI(); }

void Mods::OnBackButtonClicked() {
    Object().SetActive(false);
    if (MainMenu) MainMenu->SetActive(true);
}

void Mods::RedrawModsUI() {
    SetText(adHeader, LocalizatonManager::Text("how-get-mods"));
    engine::Text* caption = CaptionOf(SuperSpeedButton);
    const int left = VideosLeft();
    // With 3 videos left the caption is "3" and a play triangle, and the ad label is shown; the
    // caption's colour is not touched in this phase.
    if (left > 0) {
        if (caption) caption->text = std::to_string(left) + " \u25B6";
        if (watchAdLabel) watchAdLabel->SetActive(true);
        return;
    }
    if (watchAdLabel) watchAdLabel->SetActive(false);
    const bool on = engine::Preferences::GetInt(AdmobController::SUPER_SPEED_PREFERENCE, 0) != 0;
    if (!caption) return;
    // The text names what the next press will do, while the colour shows the present state: a mod
    // that is on reads "disable" in enabledColor.
    caption->text = LocalizatonManager::Text(on ? "disable" : "enable");
    caption->color = on ? enabledColor : disabledColor;
}

void Mods::OnSuperSpeedButtonClicked() {
    if (VideosLeft() <= 0) {
        const bool on = engine::Preferences::GetInt(AdmobController::SUPER_SPEED_PREFERENCE, 0) != 0;
        engine::Preferences::SetInt(AdmobController::SUPER_SPEED_PREFERENCE, on ? 0 : 1);
        RedrawModsUI();
        return;
    }
    const AdmobController* ads = AdmobController::Instance();
    // With no ad loaded the press does nothing. Showing one changes neither count nor caption
    // here; the redraw waits for RewardVideoWatched.
    if (ads && ads->rewardAd && ads->rewardAd->IsLoaded()) ads->rewardAd->Show();
}

}  // namespace game
