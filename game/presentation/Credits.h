#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace game {

class MainMenuController;

// The credits panel: the roll of the current language moves up over the credits music and the
// panel gives way to the main menu when the roll has passed or the player presses back. The menu
// music comes back whenever the panel closes.
class Credits : public engine::Component {
public:
    engine::Ref<engine::Button> Back;
    engine::Ref<engine::SceneObject> MainMenu;
    engine::Ref<game::MainMenuController> Controller;
    engine::Ref<engine::RectTransform> EnTitles;
    engine::Ref<engine::RectTransform> RuTitles;

    static constexpr const char* CREDITS_CLIP_PATH = "Audio/Music/titles-theme-1";
    // Canvas units per second of scaled time.
    static constexpr float TITLES_SPEED = 65.0f;
    static constexpr float TITLES_START_POSITION = -485.0f;
    static constexpr float TITLES_FINISH_POSITION = 2750.0f;

    bool IsRolling() const { return titlesMoving; }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void BackToMainMenu();
    engine::RectTransform* CurrentTitles() const;
    void PutToRest(engine::RectTransform* titles);
    engine::Sequence TitlesCoroutine();

    std::shared_ptr<const engine::AudioClip> creditsClip;
    float yTitlesStartPosition = TITLES_START_POSITION;
    float yTitlesFinishPosition = TITLES_FINISH_POSITION;
    bool titlesMoving = false;
};

}  // namespace game
