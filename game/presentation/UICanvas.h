#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/persistence/SaveLoadManager.h"

namespace game {

class Player;

// The three context buttons the aiming checks hand their actions to.
enum class ContextButton { Unlock, Interaction, View };

// One action handed to a context button. The check that made it keeps it, so that a re-offer
// replaces its own earlier action instead of stacking another beside it (one press would run
// them all), and so that it can see whether its action still stands: the buttons are shared,
// and a check that withdraws its offer hides a button with every action on it.
struct ButtonOffer {
    int listener = 0;           // 0: nothing offered
    std::uint64_t showing = 0;  // which showing of the button it was handed to
};

// The level's head-up display, on the canvas below the player's object: one message line that
// fades in, holds and fades out; the start-of-level message and the reminder to go to the exit;
// the turning auto-save icon; blood splashes while hurt; the death and pause panels; and the
// three context buttons (unlock, interaction, view) whose actions the player's code hands in.
// Every text comes from the localized text store.
class UICanvas : public engine::Component {
public:
    // The context buttons.
    engine::Ref<engine::Button> Unlock;
    engine::Ref<engine::Button> Interaction;
    engine::Ref<engine::Button> ViewObject;
    // The settings panel's object, inactive until the pause panel opens it, and that panel's
    // back button, on whose click the pause panel comes back.
    engine::Ref<engine::SceneObject> Settings;
    engine::Ref<engine::Button> SettingsBack;
    // The pause panel's settings button; its caption is the text label among its children.
    engine::Ref<engine::Button> ToSettings;
    // The auto-save icon; inactive while no save is shown.
    engine::Ref<engine::Transform> AutoSaveTransform;
    // The message line; its object also carries the canvas group that fades it.
    engine::Ref<engine::Text> Message;
    engine::Ref<engine::SceneObject> DeathPanel;
    engine::Ref<engine::Text> RestartButtonText;
    engine::Ref<engine::Text> MenuButtonText;
    // The blood splashes, each on its own inactive object, used in this order.
    std::vector<engine::Ref<engine::UiImage>> damageSplashes;
    // A full-screen black image for the final cut scene.
    engine::Ref<engine::SceneObject> BlackImage;
    engine::Ref<engine::Button> PauseButton;
    engine::Ref<engine::SceneObject> PausePanel;
    engine::Ref<engine::Text> ToMenuButtonText;
    engine::Ref<engine::Text> BackButtonText;
    engine::Ref<engine::Text> AutoSaveText;
    engine::Ref<engine::SceneObject> CloseNoteButton;
    // The small marks on the context buttons (and on the close-note button, which the use key
    // presses while a note is open) that name the desktop's use key; a phone shows none (their
    // objects carry their own platform switch).
    std::vector<engine::Ref<engine::Text>> ContextKeyMarks;
    // The captions of the unlock, interaction and view buttons, in that order; each is set in
    // the current language when its button comes up.
    std::vector<engine::Ref<engine::Text>> ContextCaptions;

    // Writes the use key's current binding on every context button's mark.
    void SetContextKeyMark(const std::string& keyName);
    // The key that closes the padlock's close-up, where the use key turns the ring under the
    // pointer instead: while the view is open the unlock button (which closes it) carries this
    // mark, or none while it is unknown.
    void SetCloseKeyMark(const std::string& keyName);
    const std::string& UseKeyMark() const { return useKeyMark; }

    // Shows the texts one after the other; a list still showing is broken first.
    void ShowMessages(const std::vector<std::string>& messagesToShow);
    // The same with the localized texts of the ids, resolved now.
    void ShowMessagesByIDs(const std::vector<std::string>& messagesIDs);

    // Adds the action to the button's click (earlier ones stay) and shows the button.
    ButtonOffer ShowUnlockButton(std::function<void()> unlockMethod);
    ButtonOffer ShowInteractionButton(std::function<void()> interactionMethod);
    ButtonOffer ShowViewButton(std::function<void()> viewMethod);
    // Removes every click action of the button and hides it.
    void HideUnlockButton();
    void HideInteractionButton();
    void HideViewButton();

    // Shows the button with `action`, first taking away the action of `replacing` if it is
    // still on the button; every other action on it stays.
    ButtonOffer Offer(ContextButton which, std::function<void()> action, const ButtonOffer& replacing = {});
    // True while the offer's action is on the button and the button is shown.
    bool IsOffered(ContextButton which, const ButtonOffer& offer) const;
    void Hide(ContextButton which);
    // The button, or null when the level data left it out.
    engine::Button* ButtonOf(ContextButton which) const;
    // The context button a press of the use key means now: the first one shown of unlock,
    // interaction and view, or null.
    engine::Button* ShownContextButton() const;

    void OpenPausePanel();
    void ClosePausePanel();

    // The splashes now shown, oldest first.
    const std::vector<engine::Ref<engine::UiImage>>& ActiveDamageSplashes() const { return activeDamageSplashes; }
    bool IsMessageShowing() const { return isMessageShowing; }

    // Seconds a message holds at full alpha: 0.1 per UTF-16 code unit, within [2, 6].
    static float HoldSecondsFor(std::string_view message);
    // The length of UTF-8 text in UTF-16 code units (a letter is one, a character outside the
    // basic plane two).
    static std::size_t Utf16Length(std::string_view utf8);

    static constexpr float AUTO_SAVE_ICON_SECONDS = 4.0f;
    // Long enough to read the sentence that says why a save failed.
    static constexpr float SAVE_FAILED_SECONDS = 8.0f;
    // Degrees per second, clockwise on screen.
    static constexpr float AUTO_SAVE_ICON_SPEED = 45.0f;
    static constexpr float EXIT_REMINDER_SECONDS = 25.0f;
    static constexpr float START_MESSAGE_DELAY = 2.0f;
    static constexpr const char* EXIT_REMINDER_SEQUENCE = "NeedToGoToExitCoroutine";
    // Canvas units a letter of a key mark takes (bold, at the marks' size), and the frame's room
    // beside the letters.
    static constexpr float KEY_MARK_UNITS_PER_LETTER = 15.0f;
    static constexpr float KEY_MARK_PADDING = 14.0f;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void ShowAutoSaveIcon(std::int32_t autoSaveIndex, SaveLoadManager::SaveResult result);
    void ShowFinalCorridorMessage();
    void ShowDeathPanel();
    void OnGotPlayerDamage();
    void OnRegenerateHealthPoint();
    void AutoSaveMessage(std::int32_t autoSaveIndex);
    void OnPlayerHadSeenFinalNote();
    void OnShowMessageByIdRequest(const std::string& messageId);
    void OnShowMessageRequest(const std::string& message);
    void StopRemindAboutExit();
    void OnDisableSettings();
    void OnSettingsClick();
    void StartRemindAboutExit();
    // Labels that stay up while the language changes take the new texts.
    void OnTextsChanged();
    // The button's caption in the current language.
    void CaptionContextButton(ContextButton which);
    void CaptionPausePanel();
    void OnLockShown();
    void OnLockHidden();
    // Writes the marks for what the keys do now.
    void ShowKeyMarks();
    void BreakMessage();
    void ClearMessage();
    void SubscribeToPlayer();
    void UnsubscribeFromPlayer();

    engine::Sequence ShowStartMessage();
    engine::Sequence ShowMessagesCoroutine(std::vector<std::string> messagesToShow);
    engine::Sequence ShowMessageCoroutine(std::string message);
    engine::Sequence AutoSaveIconCoroutine(float seconds);
    engine::Sequence NeedToGoToExitCoroutine();
    engine::Sequence MoveBloodToAlpha(engine::Ref<engine::UiImage> img);

    // Sets the text, or says once which label is missing.
    static void SetCaption(const engine::Ref<engine::Text>& label, std::string_view id, const char* labelName);

    engine::Ref<engine::CanvasGroup> messageCanvasGroup;
    bool isMessageShowing = false;
    engine::SequenceHandle messagesCoroutine;
    engine::SequenceHandle messageCoroutine;
    engine::SequenceHandle autoSaveIconCoroutine;
    engine::Ref<game::Player> player;
    std::vector<engine::Ref<engine::UiImage>> activeDamageSplashes;
    std::string useKeyMark;
    std::string closeKeyMark;
    bool lockViewOpen = false;
    // Counts each button's showings from hidden, so an offer made before a hide is known stale.
    std::uint64_t showings[3] = {1, 1, 1};
};

}  // namespace game
