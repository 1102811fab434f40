/*
 * Runs the settings panel, where the player picks a language and sets the camera sensitivity. Both
 * a click on a language button and the first frame end in MarkLanguage, which repaints the
 * buttons, stores the choice if asked to and then refreshes the panel's texts. The sensitivity
 * goes straight between the slider and GlobalSettings. Closing the panel only deactivates its
 * object; OnDisabled then tells the subscribers.
 */
#include "game/menus/Settings.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Preferences.h"
#include "engine/platform/Application.h"
#include "engine/ui/UiImage.h"
#include "game/menus/Captions.h"
#include "game/menus/UISoundsController.h"
#include "game/player/GlobalSettings.h"

namespace game {

namespace {

// Gives null for a missing button or one without children. Only child 0 is looked at, so the
// marker has to stay first in the button's layout.
engine::UiImage* MarkerOf(const engine::Ref<engine::Button>& button) {
    if (!button || button->GetTransform().ChildCount() == 0) return nullptr;
    return button->GetTransform().GetChild(0)->Object().GetComponent<engine::UiImage>();
}

}  // namespace

void Settings::OnCreated() {
    if (SensivitySlider) SensivitySlider->onValueChanged.AddListener(this, &Settings::OnSensivityValueChanged);
    if (!EnglishLanguage || !RussianLanguage || !Back || !SensivitySlider) {
        engine::Log::Error("Null here: Settings on '" + Object().Name() +
                           "' misses a control (EnglishLanguage, RussianLanguage, Back, SensivitySlider)");
    }
    // A missing button still enters this list as an empty reference, which MarkerOf turns into
    // null. The map below gets entries only for buttons that exist.
    allLanguages = {EnglishLanguage, RussianLanguage};
    if (EnglishLanguage) {
        languageByButton[EnglishLanguage.Get()] = LANGUAGE::En;
        // The click carries no argument, so a lambda supplies the button. A lambda cannot be named
        // again by object and method for removal, so the returned id is kept for OnDestroyed.
        englishListener = EnglishLanguage->onClick.AddListener([this] { SelectLanguage(EnglishLanguage); });
    }
    if (RussianLanguage) {
        languageByButton[RussianLanguage.Get()] = LANGUAGE::Ru;
        russianListener = RussianLanguage->onClick.AddListener([this] { SelectLanguage(RussianLanguage); });
    }
    if (Back) Back->onClick.AddListener(this, &Settings::BackToPreviosMenu);
    activeOptionColor = ACTIVE_OPTION_COLOR;
    notActiveOptionColor = NOT_ACTIVE_OPTION_COLOR;
}

void Settings::OnDestroyed() {
    if (SensivitySlider) SensivitySlider->onValueChanged.RemoveListener(this, &Settings::OnSensivityValueChanged);
    if (EnglishLanguage) EnglishLanguage->onClick.RemoveListener(englishListener);
    if (RussianLanguage) RussianLanguage->onClick.RemoveListener(russianListener);
    if (Back) Back->onClick.RemoveListener(this, &Settings::BackToPreviosMenu);
}

void Settings::OnEnabled() { UpdateUIControls(); }

// Shows the language already in use. Without a LocalizatonManager nothing is marked and nothing is
// stored.
void Settings::OnFirstFrame() {
    const LocalizatonManager* texts = LocalizatonManager::Instance();
    if (!texts) return;
    if (texts->CurrentLanguage == LANGUAGE::Ru) SetStartLanguage(RussianLanguage);
    if (texts->CurrentLanguage == LANGUAGE::En) SetStartLanguage(EnglishLanguage);
}

void Settings::OnDisabled() {
    SetText(Sensivity, "");
    SetText(LanguageHeader, "");
    SetCaption(Back, "");
    // Raised however the panel was switched off, not just by Back. The main menu answers by
    // activating its own object.
    Disabled.Invoke();
}

void Settings::UpdateUIControls() {
    // The texts are looked up on every call, so calling this after a language change is enough to
    // redraw the panel.
    SetText(LanguageHeader, LocalizatonManager::Text("language") + ":");
    SetCaption(Back, LocalizatonManager::Text("back"));
    SetText(Sensivity, LocalizatonManager::Text("sensivity"));
    // Without notifying: showing the value must not write a clamped copy of it back.
    if (SensivitySlider) {
        if (const GlobalSettings* settings = GlobalSettings::Instance()) {
            SensivitySlider->SetValueWithoutNotify(settings->CameraRotationSensivity);
        }
    }
}

void Settings::OnSensivityValueChanged(float value) {
    if (GlobalSettings* settings = GlobalSettings::Instance()) settings->CameraRotationSensivity = value;
}

void Settings::BackToPreviosMenu() { Object().SetActive(false); }

void Settings::MarkLanguage(const engine::Ref<engine::Button>& language, bool store) {
    if (!language) return;
    // Every button is unmarked first, the chosen one included, and then that one is marked. This
    // leaves one language marked without tracking the previous choice.
    for (const auto& button : allLanguages) {
        if (engine::Text* caption = CaptionOf(button)) caption->color = notActiveOptionColor;
        if (engine::UiImage* marker = MarkerOf(button)) marker->SetEnabled(false);
    }
    if (engine::Text* caption = CaptionOf(language)) caption->color = activeOptionColor;
    if (engine::UiImage* marker = MarkerOf(language)) marker->SetEnabled(true);
    if (store) {
        // The preference is written before Localize, which is given no language of its own. The
        // map lookup finds an entry because OnCreated added one for each existing language button.
        engine::Preferences::SetString(LocalizatonManager::LANGUAGE_PREFERENCE,
                                       LanguageName(languageByButton[language.Get()]));
        if (LocalizatonManager* texts = LocalizatonManager::Instance()) texts->Localize();
    }
    // Has to follow Localize, or the header, Back and sensitivity texts would stay in the previous
    // language.
    UpdateUIControls();
}

// The language given for the run alone is shown as the one in use but not stored: the player's
// own choice stays for the next run.
void Settings::SetStartLanguage(const engine::Ref<engine::Button>& language) {
    // With no language given for the run, store is true and the current language is written to the
    // preference; with one given, only the marking changes.
    MarkLanguage(language, !engine::Application::LanguageForRun());
}

void Settings::SelectLanguage(const engine::Ref<engine::Button>& language) {
    if (!language) return;
    const LocalizatonManager* texts = LocalizatonManager::Instance();
    const std::string_view current = texts ? LanguageName(texts->CurrentLanguage) : std::string_view{};
    const std::string& name = language->Object().Name();
    // Compares first letters only: with a current language name starting with "R", a click on a
    // button object whose name starts with "R" ends here, without a sound or a reload. If either
    // name is empty, the check is skipped and the click counts as a new choice.
    if (!name.empty() && !current.empty() && name.front() == current.front()) return;
    if (UISoundsController* sounds = UISoundsController::Instance()) sounds->PlayUISound(UISoundType::Selection);
    // The player's choice wins over the run's language from now on.
    engine::Application::SetLanguageForRun(std::nullopt);
    MarkLanguage(language, true);
}

}  // namespace game
