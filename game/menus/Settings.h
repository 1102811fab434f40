#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

// The settings panel, in the menu and behind the level's pause panel: the language (English or
// Russian, stored in the preferences) and the camera sensitivity (kept in the global settings
// for this run only). The language buttons' objects are named so that they begin with "E" and
// "R"; each one's first child holds the marker image of the chosen language.
class Settings : public engine::Component {
public:
    engine::Ref<engine::Text> LanguageHeader;
    engine::Ref<engine::Text> Sensivity;
    engine::Ref<engine::Slider> SensivitySlider;
    engine::Ref<engine::Button> EnglishLanguage;
    engine::Ref<engine::Button> RussianLanguage;
    // The level's canvas adds its own listener here to bring its pause panel back.
    engine::Ref<engine::Button> Back;

    // Raised when the panel closes (is disabled); the main menu shows itself again.
    engine::Event<> Disabled;

    static constexpr engine::Color ACTIVE_OPTION_COLOR{165.0f / 255.0f, 144.0f / 255.0f, 29.0f / 255.0f, 1.0f};
    static constexpr engine::Color NOT_ACTIVE_OPTION_COLOR{143.0f / 255.0f, 143.0f / 255.0f, 143.0f / 255.0f,
                                                           149.0f / 255.0f};

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void OnSensivityValueChanged(float value);
    void UpdateUIControls();
    void BackToPreviosMenu();
    void SetStartLanguage(const engine::Ref<engine::Button>& language);
    void SelectLanguage(const engine::Ref<engine::Button>& language);
    // Marks the button's language as the one in use; `store` writes it to the preference and
    // loads its texts.
    void MarkLanguage(const engine::Ref<engine::Button>& language, bool store);

    std::vector<engine::Ref<engine::Button>> allLanguages;
    std::map<const engine::Button*, LANGUAGE> languageByButton;
    engine::Color activeOptionColor;
    engine::Color notActiveOptionColor;
    int englishListener = 0;
    int russianListener = 0;
};

}  // namespace game
