#include "game/presentation/LocalizatonManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/JsonText.h"
#include "engine/data/Preferences.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"

namespace game {

engine::Ref<LocalizatonManager> LocalizatonManager::instance;
engine::Event<> LocalizatonManager::TextsChanged;

std::string_view LanguageName(LANGUAGE language) {
    switch (language) {
        case LANGUAGE::None: return "None";
        case LANGUAGE::En: return "En";
        case LANGUAGE::Ru: return "Ru";
    }
    return "None";
}

std::optional<LANGUAGE> LanguageFromName(std::string_view name) {
    for (LANGUAGE language : {LANGUAGE::None, LANGUAGE::En, LANGUAGE::Ru}) {
        if (LanguageName(language) == name) return language;
    }
    return std::nullopt;
}

LocalizatonManager* LocalizatonManager::Instance() { return instance.Get(); }

std::string LocalizatonManager::Text(std::string_view id) {
    const LocalizatonManager* manager = Instance();
    return manager ? manager->GetText(id) : std::string();
}

std::string LocalizatonManager::GetText(std::string_view id) const {
    const auto found = LocalizedTexts.find(id);
    if (found != LocalizedTexts.end() && found->is_string()) return found->get<std::string>();
    // The player sees an empty line; say once which text is missing, so it can be written. When
    // the whole resource could not be used that was said already, and a value that is not a
    // text was named when the resource loaded.
    if (found == LocalizedTexts.end() && !textsBroken &&
        warnedMissing.emplace(CurrentLanguage, std::string(id)).second) {
        engine::Log::Warning("LocalizatonManager: text id \"" + std::string(id) + "\" is missing from the " +
                             std::string(LanguageName(CurrentLanguage)) + " texts; it shows as an empty line");
    }
    return {};
}

void LocalizatonManager::OnCreated() {
    engine::SceneManager::KeepAcrossLoads(Object());
    if (LocalizatonManager* older = instance.Get(); older && older != this) {
        // Two managers on one object: removing the object would take the new one with it.
        if (&older->Object() == &Object()) {
            engine::SceneManager::Destroy(older);
        } else {
            engine::SceneManager::Destroy(&older->Object());
        }
    }
    instance = this;
    Localize();
}

void LocalizatonManager::Localize() {
    if (const std::optional<engine::SystemLanguage> forRun = engine::Application::LanguageForRun()) {
        SelectedLanguage =
            LanguageFromName(engine::Preferences::GetString(LANGUAGE_PREFERENCE)).value_or(LANGUAGE::None);
        CurrentLanguage = *forRun == engine::SystemLanguage::Russian ? LANGUAGE::Ru : LANGUAGE::En;
        LoadLocalizedTexts();
        return;
    }
    if (engine::Preferences::HasKey(LANGUAGE_PREFERENCE)) {
        const std::string stored = engine::Preferences::GetString(LANGUAGE_PREFERENCE);
        const std::optional<LANGUAGE> chosen = LanguageFromName(stored);
        // A stored text that names no language (a hand-edited or older preferences file) is
        // treated like no choice at all: the player still gets a language, the system's.
        if (!chosen) {
            engine::Log::Warning("LocalizatonManager: preference \"language\" holds " +
                                 engine::Preferences::Describe(LANGUAGE_PREFERENCE) +
                                 ", which is not En, Ru or None; following the system language");
        }
        SelectedLanguage = chosen.value_or(LANGUAGE::None);
        if (SelectedLanguage != LANGUAGE::None) {
            CurrentLanguage = SelectedLanguage;
            LoadLocalizedTexts();
            return;
        }
    } else {
        SelectedLanguage = LANGUAGE::None;
    }
    DetectLanguage();
    LoadLocalizedTexts();
}

void LocalizatonManager::DetectLanguage() {
    using engine::SystemLanguage;
    const SystemLanguage system = engine::Application::GetSystemLanguage();
    const bool readsRussian = system == SystemLanguage::Russian || system == SystemLanguage::Ukrainian ||
                              system == SystemLanguage::Belarusian;
    AutoSelectedLanguage = readsRussian ? LANGUAGE::Ru : LANGUAGE::En;
    CurrentLanguage = AutoSelectedLanguage;
}

void LocalizatonManager::LoadLocalizedTexts() {
    const std::string path = "Localization/" + std::string(LanguageName(CurrentLanguage)) + "/Texts";
    // A missing or broken resource leaves every text empty but still counts as loaded: the boot
    // scene waits for IsLoaded, and a game without texts is better than one that never starts.
    const std::optional<std::string> content = engine::Resources::ReadText(path);
    if (!content) {
        engine::Log::Error("LocalizatonManager: text resource \"" + path + "\" is missing; every text is empty");
    }
    std::optional<nlohmann::json> texts = content ? ParseTexts(*content, path) : std::nullopt;
    textsBroken = !texts.has_value();
    LocalizedTexts = std::move(texts).value_or(nlohmann::json::object());
    IsLoaded = true;
    TextsChanged.Invoke();
}

std::optional<nlohmann::json> LocalizatonManager::ParseTexts(std::string_view content, const std::string& path) {
    std::string whereItFails;
    std::optional<nlohmann::json> parsed = engine::ParseJsonText(content, whereItFails);
    if (!parsed) {
        engine::Log::Error("LocalizatonManager: text resource \"" + path + "\" is not valid JSON at " + whereItFails +
                           "; every text is empty");
        return std::nullopt;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object() || !root.contains("Texts") || !root["Texts"].is_object()) {
        engine::Log::Error("LocalizatonManager: text resource \"" + path +
                           "\" has no \"Texts\" object at its root; every text is empty");
        return std::nullopt;
    }
    const nlohmann::json& texts = root["Texts"];
    int notText = 0;
    std::string firstNotText;
    for (auto entry = texts.begin(); entry != texts.end(); ++entry) {
        if (entry->is_string()) continue;
        if (notText++ == 0) firstNotText = entry.key();
    }
    if (notText > 0) {
        engine::Log::Error("LocalizatonManager: text resource \"" + path + "\" has " + std::to_string(notText) +
                           " id(s) whose value is not a text (first: \"" + firstNotText + "\"); they read as empty");
    }
    return texts;
}

}  // namespace game
