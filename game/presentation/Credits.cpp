/*
 * Runs the credits roll while its object is enabled: enabling swaps the menu music for the credits
 * clip and starts the titles moving, disabling brings the menu theme back. The roll ends by itself
 * or by the Back button, and both ways rest the titles, switch this object off and show the main
 * menu. The titlesMoving flag tells the button whether a roll is there to stop.
 */
#include "game/presentation/Credits.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/ui/Text.h"
#include "game/menus/Captions.h"
#include "game/menus/MainMenuController.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

void Credits::OnCreated() {
    creditsClip = engine::Resources::Load<engine::AudioClip>(CREDITS_CLIP_PATH);
    if (!creditsClip) {
        engine::Log::Error(std::string("Credits: no audio clip at \"") + CREDITS_CLIP_PATH + "\"; the roll is silent");
    }
    if (!Back || !MainMenu || !Controller || !EnTitles || !RuTitles) {
        engine::Log::Error("Null here: Credits on '" + Object().Name() +
                           "' misses a part (Back, MainMenu, Controller, EnTitles, RuTitles)");
    }
    if (Back) Back->onClick.AddListener(this, &Credits::BackToMainMenu);
}

void Credits::OnDestroyed() {
    if (Back) Back->onClick.RemoveListener(this, &Credits::BackToMainMenu);
}

void Credits::OnEnabled() {
    if (Controller && Controller->audioSource) {
        engine::AudioSource& music = *Controller->audioSource;
        music.Stop();
        music.SetClip(creditsClip);
        music.Play();
    }
    SetCaption(Back, LocalizatonManager::Text("back"));
    StartSequence("TitlesCoroutine", TitlesCoroutine());
}

void Credits::OnDisabled() {
    // The menu scene may be going away with the music source already gone.
    if (Controller && Controller->audioSource) {
        engine::AudioSource& music = *Controller->audioSource;
        music.Stop();
        music.SetClip(Controller->MenuTheme);
        music.Play();
    }
    SetCaption(Back, "");
}

engine::RectTransform* Credits::CurrentTitles() const {
    const LocalizatonManager* texts = LocalizatonManager::Instance();
    // Without a manager, or in any language but English, the Russian titles are used.
    const bool english = texts && texts->CurrentLanguage == LANGUAGE::En;
    return english ? EnTitles.Get() : RuTitles.Get();
}

void Credits::PutToRest(engine::RectTransform* titles) {
    if (!titles) return;
    // Back at the start position, the titles are ready for the next roll to begin from there.
    titles->anchoredPosition = {0.0f, yTitlesStartPosition};
    titles->Object().SetActive(false);
}

engine::Sequence Credits::TitlesCoroutine() {
    titlesMoving = true;
    engine::RectTransform* titles = CurrentTitles();
    // With no titles the loop is skipped and the player goes straight back to the menu.
    if (titles) {
        titles->Object().SetActive(true);
        while (titles->anchoredPosition.y < yTitlesFinishPosition) {
            // Scaling by the frame time keeps the speed the same at any frame rate. The last step
            // may pass the finish line, which PutToRest undoes.
            titles->anchoredPosition.y += TITLES_SPEED * engine::Time::DeltaTime();
            co_await engine::NextFrame();
        }
    }
    PutToRest(titles);
    titlesMoving = false;
    Object().SetActive(false);
    if (MainMenu) MainMenu->SetActive(true);
}

void Credits::BackToMainMenu() {
    if (titlesMoving) {
        // The sequence is stopped first, or it would go on moving titles already put to rest.
        StopSequence("TitlesCoroutine");
        PutToRest(CurrentTitles());
        titlesMoving = false;
    }
    Object().SetActive(false);
    if (MainMenu) MainMenu->SetActive(true);
}

}  // namespace game
