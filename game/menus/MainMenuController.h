#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace game {

class SlideShowController;

// Runs the menu scene: what it shows when it opens (the main menu, or the final slide show and
// the credits after a finished game), the menu music, a new game behind the intro slide show,
// continuing a saved game, and loading the level behind the loading bar.
class MainMenuController : public engine::Component {
public:
    static constexpr const char* LEVEL_SCENE = "hospital";
    static constexpr float MUSIC_FADE_SECONDS = 0.8f;

    engine::Ref<game::SlideShowController> SlideShowController;
    engine::Ref<engine::SceneObject> Loading;
    engine::Ref<engine::UiImage> FilledImage;
    engine::Ref<engine::SceneObject> MainMenu;
    engine::Ref<engine::SceneObject> Credits;
    // The menu music source, on the controller's own object; the credits play on it too.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> MenuTheme;
    std::shared_ptr<engine::AudioClip> StartSlideShowTheme;
    std::shared_ptr<engine::AudioClip> EndSlideShowTheme;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Text> AutosavingWarningText;

    // The game mode panel's buttons. A press while a show or a load is already under way is
    // ignored: a second one would start a second load.
    void StartNewGame();
    void ContinueGame();

    // The intro show or the level load is under way.
    bool IsStartingGame() const { return startingGame; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OpenMenu();
    void OnFinalSlideShowFinished();
    void LoadNewGameAfterSlideShow();
    void FinishGameLoading();
    void OnGameLoadingFailed();
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip);
    // Fades what plays out, then `next` (none: silence) in at the source's own volume.
    void FadeMusicTo(std::shared_ptr<engine::AudioClip> next);
    engine::Sequence MusicFade(std::shared_ptr<engine::AudioClip> next);

    engine::Sequence GameLoading();
    engine::Sequence UpdateLoadingProgressBar();

    std::shared_ptr<engine::AsyncSceneLoad> asyncGameLoading;
    bool startingGame = false;
    float musicVolume = 1.0f;  // the source's volume as the scene sets it, [0, 1]
};

}  // namespace game
