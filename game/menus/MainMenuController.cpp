#include "game/menus/MainMenuController.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/menus/AdmobController.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/player/GlobalSettings.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/SlideShowController.h"

namespace game {

namespace {

// A menu started on its own runs before its save manager exists: no record reads as a game
// that is not finished.
bool IsGameFinished() {
    const SaveLoadManager* saves = SaveLoadManager::Instance();
    // The order matters: a null manager stops the test first, and savedData is read only once
    // IsLoaded is set.
    return saves && saves->IsLoaded && saves->savedData.isGameFinished;
}

void ResetSavedData() {
    if (SaveLoadManager* saves = SaveLoadManager::Instance()) {
        saves->ResetData();
    } else {
        engine::Log::Error("Null here: MainMenuController has no SaveLoadManager to reset the save data");
    }
}

}  // namespace

void MainMenuController::OnCreated() {
    if (GlobalSettings* settings = GlobalSettings::Instance()) {
        settings->CameraRotationSensivity = GlobalSettings::DEFAULT_SENSIVITY;
    }
    audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource)
        engine::Log::Error("Null here: MainMenuController on '" + Object().Name() + "' has no AudioSource");
    if (audioSource) musicVolume = audioSource->Volume();
    if (!SlideShowController || !Loading || !FilledImage || !MainMenu || !Credits) {
        engine::Log::Error("Null here: MainMenuController on '" + Object().Name() +
                           "' misses a part (SlideShowController, Loading, FilledImage, MainMenu, Credits)");
    }
    if (!IsGameFinished()) {
        OpenMenu();
        return;
    }
    PlayMusic(EndSlideShowTheme);
    if (SlideShowController) {
        SlideShowController->SlideShowFinished.Subscribe(this, &MainMenuController::OnFinalSlideShowFinished);
        SlideShowController->ShowFinalSlideShow();
    }
}

void MainMenuController::OnDestroyed() {
    // The controller can be destroyed in the middle of either show, so both handlers are removed
    // without tracking which one is subscribed.
    if (!SlideShowController) return;
    SlideShowController->SlideShowFinished.Unsubscribe(this, &MainMenuController::OnFinalSlideShowFinished);
    SlideShowController->SlideShowFinished.Unsubscribe(this, &MainMenuController::LoadNewGameAfterSlideShow);
}

void MainMenuController::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!audioSource) return;
    StopSequence("MusicFade");
    audioSource->SetVolume(musicVolume);
    audioSource->SetClip(clip);
    audioSource->Play();
}

void MainMenuController::FadeMusicTo(std::shared_ptr<engine::AudioClip> next) {
    StopSequence("MusicFade");
    StartSequence("MusicFade", MusicFade(std::move(next)));
}

// A cut from one piece to the next (or to the loading screen's silence) would sound like a
// fault; each fades over MUSIC_FADE_SECONDS of real time, so an advert's pause never holds it.
engine::Sequence MainMenuController::MusicFade(std::shared_ptr<engine::AudioClip> next) {
    if (!audioSource) co_return;
    if (audioSource->IsPlaying()) {
        const float from = audioSource->Volume();
        for (float t = 0.0f; t < MUSIC_FADE_SECONDS; t += engine::Time::UnscaledDeltaTime()) {
            audioSource->SetVolume(from * (1.0f - t / MUSIC_FADE_SECONDS));
            co_await engine::NextFrame();
        }
    }
    audioSource->Stop();
    audioSource->SetVolume(musicVolume);
    if (!next) co_return;
    audioSource->SetClip(next);
    audioSource->SetVolume(0.0f);
    audioSource->Play();
    for (float t = 0.0f; t < MUSIC_FADE_SECONDS; t += engine::Time::UnscaledDeltaTime()) {
        audioSource->SetVolume(musicVolume * t / MUSIC_FADE_SECONDS);
        co_await engine::NextFrame();
    }
    audioSource->SetVolume(musicVolume);
}

void MainMenuController::OpenMenu() {
    PlayMusic(MenuTheme);
    if (MainMenu) MainMenu->SetActive(true);
}

void MainMenuController::OnFinalSlideShowFinished() {
    // The finished game's save is left alone until the final show has ended.
    ResetSavedData();
    if (Credits) Credits->SetActive(true);
    if (SlideShowController) {
        // Both shows end through the same event. If this handler stayed subscribed, the end of a
        // later intro show would reset the save again and bring up the credits over the loading.
        SlideShowController->SlideShowFinished.Unsubscribe(this, &MainMenuController::OnFinalSlideShowFinished);
    }
}

void MainMenuController::StartNewGame() {
    if (startingGame) return;
    startingGame = true;
    FadeMusicTo(StartSlideShowTheme);
    ResetSavedData();
    if (MainMenu) MainMenu->SetActive(false);
    if (!SlideShowController) {
        LoadNewGameAfterSlideShow();
        return;
    }
    SlideShowController->SlideShowFinished.Subscribe(this, &MainMenuController::LoadNewGameAfterSlideShow);
    SlideShowController->ShowStartSlideShow();
}

void MainMenuController::LoadNewGameAfterSlideShow() {
    if (SlideShowController) {
        SlideShowController->SlideShowFinished.Unsubscribe(this, &MainMenuController::LoadNewGameAfterSlideShow);
    }
    StartSequence("GameLoading", GameLoading());
}

void MainMenuController::ContinueGame() {
    if (startingGame) return;
    startingGame = true;
    // Unlike StartNewGame, this path keeps the saved data and plays no slide show.
    if (AdmobController* ads = AdmobController::Instance()) ads->ShowInterstitial();
    if (MainMenu) MainMenu->SetActive(false);
    StartSequence("GameLoading", GameLoading());
}

engine::Sequence MainMenuController::GameLoading() {
    // The music fades out while the level loads rather than stopping dead before it; the level's
    // player silences the listener when it is made and brings its own sound up from there.
    if (loadingText) loadingText->text = LocalizatonManager::Text("loading");
    if (AutosavingWarningText) AutosavingWarningText->text = LocalizatonManager::Text("autosaving_warning");
    FadeMusicTo(nullptr);
    if (FilledImage) FilledImage->fillAmount = 0.0f;
    if (Loading) Loading->SetActive(true);
    asyncGameLoading = engine::SceneManager::LoadSceneAsync(LEVEL_SCENE);
    asyncGameLoading->allowSceneActivation = false;
    StartSequence("UpdateLoadingProgressBar", UpdateLoadingProgressBar());
    const std::shared_ptr<engine::AsyncSceneLoad> load = asyncGameLoading;
    // A loop, not Until with a captured pointer: g++ 12 can destroy a co_await temporary twice.
    while (!load->isDone) co_await engine::NextFrame();
    if (load->failed) OnGameLoadingFailed();
}

engine::Sequence MainMenuController::UpdateLoadingProgressBar() {
    co_await engine::NextFrame();
    // Ends without releasing the scene if the load was dropped or is already done.
    while (asyncGameLoading && !asyncGameLoading->isDone) {
        const float progress = asyncGameLoading->progress;
        // The bar runs 0.1 ahead of the load: progress 0.4 fills it to 0.5, and 0.9 fills it
        // completely. Since 0.9 is above 0.89, that same pass then releases the scene.
        if (FilledImage) FilledImage->fillAmount = progress + 0.1f;
        if (progress > 0.89f) {
            FinishGameLoading();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void MainMenuController::FinishGameLoading() {
    if (asyncGameLoading) asyncGameLoading->allowSceneActivation = true;
}

// A level that cannot be built must not leave the player on the loading screen with the sound
// off: the panel the game was started from comes back, with its music.
void MainMenuController::OnGameLoadingFailed() {
    engine::Log::Error(std::string("MainMenuController: the scene \"") + LEVEL_SCENE +
                       "\" could not be loaded; back to the menu");
    // A load that fails before reaching 0.89 leaves the bar sequence waiting, so it is stopped
    // before the load it reads is dropped.
    StopSequence("UpdateLoadingProgressBar");
    asyncGameLoading.reset();
    engine::AudioListener::SetVolume(1.0f);
    if (Loading) Loading->SetActive(false);
    PlayMusic(MenuTheme);
    // Lets StartNewGame and ContinueGame accept a press again.
    startingGame = false;
}

}  // namespace game
