#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace game {

// The languages the game has texts for. The value names are stored data: the preference
// "language" holds one of them and the text resource path is built from it.
enum class LANGUAGE : std::int32_t {
    None = 0,
    En = 1,
    Ru = 2,
};

// "None", "En" or "Ru".
std::string_view LanguageName(LANGUAGE language);
// The value of that exact name (case-sensitive); nothing for any other text.
std::optional<LANGUAGE> LanguageFromName(std::string_view name);

// Holds the game's texts in the current language and decides which language that is: the run's
// own (the command line's), else the one the player chose in the settings (preference
// "language"), or else one derived from the system language. Lives across scene loads; the newest manager replaces an older one.
class LocalizatonManager : public engine::Component {
public:
    static constexpr const char* LANGUAGE_PREFERENCE = "language";

    // Raised whenever texts have been loaded (a language chosen in the settings among them), so
    // labels that stay on screen meanwhile (a shown context button, the controls card) take the
    // new language at once instead of at their next showing.
    static engine::Event<> TextsChanged;

    // The registered manager; null before one is created or once it is destroyed.
    static LocalizatonManager* Instance();

    // The text of `id` in the current language from the registered manager; empty when there
    // is no manager, the id is missing or its value is not a text.
    static std::string Text(std::string_view id);

    // The language derived from the system language when it was last derived; None until then.
    LANGUAGE AutoSelectedLanguage = LANGUAGE::None;
    // The language read from the preference; None when it is missing or names no language.
    LANGUAGE SelectedLanguage = LANGUAGE::None;
    // The language whose texts are loaded: En or Ru after the first Localize().
    LANGUAGE CurrentLanguage = LANGUAGE::None;
    // False until the first texts are loaded (or failed to load); never false again.
    bool IsLoaded = false;
    // Text ids to texts, for CurrentLanguage; always an object.
    nlohmann::json LocalizedTexts = nlohmann::json::object();

    // Chooses the current language and loads its texts. The settings panel calls it right
    // after writing the preference.
    void Localize();

    // The text of `id`; empty when the id is missing or its value is not a text.
    std::string GetText(std::string_view id) const;

    // The "Texts" object of the content of the text resource at `path`, or nothing (one log
    // line naming `path`) when it cannot be used.
    static std::optional<nlohmann::json> ParseTexts(std::string_view content, const std::string& path);

protected:
    void OnCreated() override;

private:
    void LoadLocalizedTexts();
    void DetectLanguage();

    // True while every text is empty because the resource could not be used (already logged).
    bool textsBroken = false;
    // (language, id) pairs already reported as missing: each is said once.
    mutable std::set<std::pair<LANGUAGE, std::string>, std::less<>> warnedMissing;

    static engine::Ref<LocalizatonManager> instance;
};

}  // namespace game
