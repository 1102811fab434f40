/*
 * Builds the small world that player and canvas tests run in: a temporary resource folder, the
 * services the player and canvas use, and a player with an optional canvas. The folder object
 * points the engine's resource roots and data path at itself, so it has to exist before anything
 * loads a clip and outlive the scene that uses it. The two builder functions create objects
 * through the scene manager and return structs of plain pointers into them. Those pointers own
 * nothing and are good only while the scene's objects live.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "../TestClip.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerAudioSystem.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/UICanvas.h"

namespace test {

// A resource folder of its own for each case: tiny clips at the paths the player loads, so a
// test can tell which clip a blow or a locked door played. Removed when the case ends.
class PlayerStateAssets {
public:
    PlayerStateAssets() {
        // Shared by all instances in the process, so two cases in one run never get the same
        // folder. With process id 4711 the first folder ends in "-4711-0" and the second in
        // "-4711-1"; the id keeps test processes running in parallel apart.
        static std::atomic<int> made{0};
        root = std::filesystem::temp_directory_path() /
               ("nightward-player-state-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        // Process ids are reused, so a run that ended without its destructor may have left a
        // folder of this name. Clearing it keeps stale clips and saves out of this case.
        std::filesystem::remove_all(root);
        WriteClip("Audio/Sounds/Monster-hit-sounds/hit_a");
        WriteClip("Audio/Sounds/Monster-hit-sounds/hit_b");
        WriteClip("Audio/Sounds/Door_sounds/sound_door_needKey");
        WriteClip("Audio/Sounds/Door_sounds/sound_door_key_unlock");
        WriteClip("Audio/Sounds/heartbeat");
        WriteClip("Audio/Sounds/Interaction_sounds/sound_pickup");
        // The game's assets after the case's own, for the game's table of layer names.
        engine::Resources::SetRoots({root, NIGHTWARD_ASSETS_DIR});
        // The data folder lies inside the root, so whatever is saved during the case goes when the
        // root is removed.
        engine::Application::SetPersistentDataPath(root / "data");
    }
    ~PlayerStateAssets() {
        // The overload taking an error code reports failure instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // A copy would hold the same root, and whichever object died first would delete the folder
    // under the other.
    PlayerStateAssets(const PlayerStateAssets&) = delete;
    PlayerStateAssets& operator=(const PlayerStateAssets&) = delete;

    // A 10 ms silent mono clip at `path` (without extension).
    void WriteClip(const std::string& path) const { WriteTestWav(root / (path + ".wav"), 0.01); }

    const std::filesystem::path& Root() const { return root; }

private:
    std::filesystem::path root;
};

// The managers the player and the canvas talk to: the player audio (one-shots are what the
// tests listen to), the text store with a known text per id, and the save manager.
struct PlayerStateServices {
    game::PlayerAudioSystem* audio = nullptr;
    // The same source as the audio system's OneShotesSource, kept here so a test can reach it
    // directly.
    engine::AudioSource* oneShots = nullptr;
    game::LocalizatonManager* texts = nullptr;
    game::SaveLoadManager* saves = nullptr;
};

// Every text reads "<id> text", so a test can tell which id was shown.
inline std::string TextOf(const std::string& id) { return id + " text"; }

// Creates three separate top-level objects, for audio, texts and saves. The index becomes the
// checkpoint in the saved data, 0 unless the caller asks for another.
inline PlayerStateServices MakeServices(std::int32_t autoSaveIndex = 0) {
    PlayerStateServices made;
    engine::SceneObject& audioObject = engine::SceneManager::CreateObject("Player audio");
    // Kept inactive while the three sources are assigned, so the audio system already has them
    // when its object is switched on below.
    audioObject.SetActive(false);
    auto& ambient = audioObject.AddComponent<engine::AudioSource>();
    auto& monster = audioObject.AddComponent<engine::AudioSource>();
    made.oneShots = &audioObject.AddComponent<engine::AudioSource>();
    made.audio = &audioObject.AddComponent<game::PlayerAudioSystem>();
    made.audio->AmbientSource = &ambient;
    made.audio->MonsterThemeSource = &monster;
    made.audio->OneShotesSource = made.oneShots;
    audioObject.SetActive(true);

    engine::SceneObject& textObject = engine::SceneManager::CreateObject("Texts");
    made.texts = &textObject.AddComponent<game::LocalizatonManager>();
    nlohmann::json texts = nlohmann::json::object();
    // Only ids in this list get a text, and case counts: "autosave_3_onLoad" is spelled with a
    // capital L, unlike its neighbours. A test that expects the text of another id needs that id
    // added here.
    for (const char* id : {"exit_door_key_took",
                           "locked_default_door",
                           "door_a",
                           "door_b",
                           "to_menu",
                           "settings",
                           "resume",
                           "restart",
                           "autosaving",
                           "final_corridor",
                           "final_note_found",
                           "new_game_1",
                           "autosave_1_onload",
                           "morgue_nearby",
                           "autosave_2_1_onload",
                           "autosave_2_2_onload",
                           "autosave_3_onLoad",
                           "have_key_go_to_exit_1",
                           "have_key_go_to_exit_2",
                           "save_failed_disk_full",
                           "save_failed_not_writable",
                           "save_failed"}) {
        texts[id] = TextOf(id);
    }
    // Replaces the whole table after the component was added, so nothing it held before remains
    // and the texts do not depend on a language file.
    made.texts->LocalizedTexts = texts;

    engine::SceneObject& saveObject = engine::SceneManager::CreateObject("Saves");
    made.saves = &saveObject.AddComponent<game::SaveLoadManager>();
    // Written after the component is added, so this value wins over whatever index it was created
    // with.
    made.saves->savedData.autoSaveIndex = autoSaveIndex;
    return made;
}

// The player's object with the in-game canvas below it, laid out as the canvas template lays it
// out: message line with its canvas group, auto-save icon and caption, context buttons, pause
// and death panels with their captions, the settings panel and three blood splashes.
struct PlayerStateScene {
    // The body and the player are set in either form of the scene. Every other pointer stays null,
    // and the splash list empty, when the scene is made without a canvas.
    engine::SceneObject* body = nullptr;
    game::Player* player = nullptr;
    game::UICanvas* canvas = nullptr;
    engine::Text* message = nullptr;
    engine::CanvasGroup* messageGroup = nullptr;
    engine::SceneObject* icon = nullptr;
    engine::Text* autoSaveText = nullptr;
    engine::Button* unlock = nullptr;
    engine::Button* interaction = nullptr;
    engine::Button* view = nullptr;
    engine::SceneObject* pausePanel = nullptr;
    engine::SceneObject* deathPanel = nullptr;
    engine::SceneObject* settingsPanel = nullptr;
    engine::Button* settingsBack = nullptr;
    engine::Button* toSettings = nullptr;
    engine::Text* toSettingsCaption = nullptr;
    engine::Text* restartText = nullptr;
    engine::Text* menuText = nullptr;
    engine::Text* toMenuText = nullptr;
    engine::Text* resumeText = nullptr;
    engine::SceneObject* closeNote = nullptr;
    // In the same order as the canvas's damageSplashes, so an index means the same splash in both.
    std::vector<engine::UiImage*> splashes;
};

namespace detail {

// The rect transform goes on before the caller adds a text, button or image, so every element
// below the canvas has one.
inline engine::SceneObject& Element(const std::string& name, engine::Transform& parent) {
    engine::SceneObject& object = engine::SceneManager::CreateObject(name, &parent);
    object.AddComponent<engine::RectTransform>();
    return object;
}

inline engine::Button& ButtonNamed(const std::string& name, engine::Transform& parent) {
    return Element(name, parent).AddComponent<engine::Button>();
}

inline engine::Text& Label(const std::string& name, engine::Transform& parent) {
    return Element(name, parent).AddComponent<engine::Text>();
}

}  // namespace detail

// Built inactive and switched on at the end, so every field is set before the components are
// created, as when the level loads. `withCanvas` false gives a player without a canvas.
inline PlayerStateScene MakePlayerScene(bool withCanvas = true) {
    using detail::ButtonNamed;
    using detail::Element;
    using detail::Label;
    PlayerStateScene made;
    made.body = &engine::SceneManager::CreateObject("Player");
    made.body->SetActive(false);
    made.player = &made.body->AddComponent<game::Player>();
    // Returns before any canvas object exists and leaves the player's UICanvas field untouched, so
    // tests can check how the player copes alone.
    if (!withCanvas) {
        made.body->SetActive(true);
        return made;
    }

    // A child of the body, so it stays off with the body while its fields are filled in.
    engine::SceneObject& canvasObject = engine::SceneManager::CreateObject("InGameCanvas", &made.body->GetTransform());
    canvasObject.AddComponent<engine::RectTransform>();
    made.canvas = &canvasObject.AddComponent<game::UICanvas>();
    engine::Transform& root = canvasObject.GetTransform();
    game::UICanvas& canvas = *made.canvas;

    // The text and its canvas group share one object, so the group's alpha fades the message line
    // and nothing else.
    engine::SceneObject& messageObject = Element("Message", root);
    made.message = &messageObject.AddComponent<engine::Text>();
    made.messageGroup = &messageObject.AddComponent<engine::CanvasGroup>();
    canvas.Message = made.message;

    made.icon = &Element("AutoSaveIcon", root);
    made.icon->AddComponent<engine::UiImage>();
    canvas.AutoSaveTransform = &made.icon->GetTransform();
    made.autoSaveText = &Label("AutoSaveText", root);
    // Switches off the caption's own object, so it stays hidden when the body is switched on at
    // the end. The icon is left on.
    made.autoSaveText->Object().SetActive(false);
    canvas.AutoSaveText = made.autoSaveText;

    made.unlock = &ButtonNamed("Unlock", root);
    made.interaction = &ButtonNamed("Interaction", root);
    made.view = &ButtonNamed("ViewObject", root);
    canvas.Unlock = made.unlock;
    canvas.Interaction = made.interaction;
    canvas.ViewObject = made.view;

    made.pausePanel = &Element("PausePanel", root);
    made.toSettings = &ButtonNamed("ToSettings", made.pausePanel->GetTransform());
    made.toSettingsCaption = &Label("Caption", made.toSettings->Object().GetTransform());
    made.toMenuText = &Label("ToMenuText", made.pausePanel->GetTransform());
    made.resumeText = &Label("ResumeText", made.pausePanel->GetTransform());
    // Switching off the panel hides the captions and the button below it while their own flags
    // stay on, so showing the panel again needs just this one switch. The settings and death
    // panels work the same way.
    made.pausePanel->SetActive(false);
    canvas.PausePanel = made.pausePanel;
    canvas.ToSettings = made.toSettings;
    canvas.ToMenuButtonText = made.toMenuText;
    canvas.BackButtonText = made.resumeText;

    made.settingsPanel = &Element("SettingsPanel", root);
    made.settingsBack = &ButtonNamed("Back", made.settingsPanel->GetTransform());
    made.settingsPanel->SetActive(false);
    canvas.Settings = made.settingsPanel;
    canvas.SettingsBack = made.settingsBack;

    made.deathPanel = &Element("DeathPanel", root);
    made.restartText = &Label("RestartText", made.deathPanel->GetTransform());
    made.menuText = &Label("MenuText", made.deathPanel->GetTransform());
    made.deathPanel->SetActive(false);
    canvas.DeathPanel = made.deathPanel;
    canvas.RestartButtonText = made.restartText;
    canvas.MenuButtonText = made.menuText;

    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& splash = Element("Blood " + std::to_string(i), root);
        auto& image = splash.AddComponent<engine::UiImage>();
        // Starts fully transparent as well as inactive, so a test that sees a splash knows that
        // both its alpha and its object were changed.
        image.color.a = 0.0f;
        splash.SetActive(false);
        made.splashes.push_back(&image);
        canvas.damageSplashes.emplace_back(&image);
    }

    made.closeNote = &Element("CloseNote", root);
    canvas.CloseNoteButton = made.closeNote;

    // Must come before the body is switched on, so the player has its canvas from its first
    // moment.
    made.player->UICanvas = made.canvas;
    made.body->SetActive(true);
    return made;
}

}  // namespace test
