/*
 * Drives the in-game canvas: the message line, the save icon, blood splashes, panels and context
 * buttons. Events subscribed to in OnCreated call handlers that change scene objects at once or
 * start a sequence for anything that takes time. A new message request breaks off the one being
 * shown. Context buttons work through offers: a caller gives an action and receives a token that
 * stays valid until that button is hidden. When the language changes, only what is on screen is
 * captioned again; hidden parts get their captions as they open.
 */
#include "game/presentation/UICanvas.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/player/Player.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

namespace {

constexpr float FADE_SECONDS = 0.5f;
constexpr float FADE_START_ALPHA = 0.1f;
constexpr float HOLD_SECONDS_PER_UNIT = 0.1f;
constexpr float HOLD_SECONDS_MIN = 2.0f;
constexpr float HOLD_SECONDS_MAX = 6.0f;
// Below this a fading splash counts as gone.
constexpr float SPLASH_GONE_ALPHA = 0.05f;

float FadeInAlpha(float t) { return std::clamp(2.0f * t + FADE_START_ALPHA, 0.0f, 1.0f); }

void SetObjectActive(engine::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// For a reference to a component: switches the whole object that carries it, not just the
// component. An empty reference is passed over silently, as in the pointer form above.
template <class T>
void SetObjectActive(const engine::Ref<T>& component, bool active) {
    if (component) component->Object().SetActive(active);
}

// The start-of-level message ids for the checkpoint the level was loaded from.
std::vector<std::string> StartMessageIds(std::int32_t autoSaveIndex) {
    switch (autoSaveIndex) {
        case 0: return {"new_game_1"};
        case 1: return {"autosave_1_onload", "morgue_nearby"};
        case 2: return {"autosave_2_1_onload", "autosave_2_2_onload"};
        case 3: return {"autosave_3_onLoad"};
        // Any other index has no start message. The empty list still goes through ShowMessages,
        // which then only clears the line.
        default: return {};
    }
}

}  // namespace

// Counts the UTF-16 units of a UTF-8 text without converting it, so reading time does not depend
// on how many bytes a letter takes. A Russian word of two letters is four bytes and counts 2; one
// four-byte emoji also counts 2. The input is taken to be valid UTF-8 and is not checked.
std::size_t UICanvas::Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0u) == 0x80u) continue;  // continuation byte
        // A four-byte sequence is outside the basic plane: a surrogate pair in UTF-16.
        units += byte >= 0xF0u ? 2 : 1;
    }
    return units;
}

float UICanvas::HoldSecondsFor(std::string_view message) {
    const float length = static_cast<float>(Utf16Length(message));
    // A message of 35 units holds for 3.5 seconds. One of 10 gives 1.0 and is raised to 2.0; one
    // of 90 gives 9.0 and is cut to 6.0.
    return std::clamp(HOLD_SECONDS_PER_UNIT * length, HOLD_SECONDS_MIN, HOLD_SECONDS_MAX);
}

void UICanvas::OnCreated() {
    player = Object().GetComponentInParent<Player>();
    if (!player) {
        engine::Log::Error("Null here: UICanvas on '" + Object().Name() +
                           "' has no Player above it; no splashes and no death panel");
    }
    // The icon answers the write rather than the checkpoint: a save that failed shows why instead.
    SaveLoadManager::Written.Subscribe(this, &UICanvas::ShowAutoSaveIcon);
    EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(this, &UICanvas::ShowFinalCorridorMessage);
    SubscribeToPlayer();
    EventManager::AutoSave.Subscribe(this, &UICanvas::AutoSaveMessage);
    EventManager::PlayerHadSeenNote.Subscribe(this, &UICanvas::OnPlayerHadSeenFinalNote);
    EventManager::ShowMessageByIdRequest.Subscribe(this, &UICanvas::OnShowMessageByIdRequest);
    EventManager::ShowMessageRequest.Subscribe(this, &UICanvas::OnShowMessageRequest);

    if (Message) messageCanvasGroup = Message->GetComponent<engine::CanvasGroup>();
    if (!messageCanvasGroup) {
        engine::Log::Error("Null here: UICanvas on '" + Object().Name() +
                           "': the Message line has no CanvasGroup; messages show without fading");
    }
    if (AutoSaveTransform) AutoSaveTransform->Object().SetActive(false);
    // Hiding also removes the listeners, and it makes the first offer of each button count as a
    // new showing that gets a caption.
    HideInteractionButton();
    HideUnlockButton();
    HideViewButton();
    activeDamageSplashes.clear();
    activeDamageSplashes.reserve(4);

    EventManager::GamePaused.Subscribe(this, &UICanvas::OpenPausePanel);
    EventManager::GameUnpaused.Subscribe(this, &UICanvas::ClosePausePanel);
    EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(this, &UICanvas::StopRemindAboutExit);
    if (SettingsBack) SettingsBack->onClick.AddListener(this, &UICanvas::OnDisableSettings);
    if (ToSettings) ToSettings->onClick.AddListener(this, &UICanvas::OnSettingsClick);
    SetObjectActive(CloseNoteButton.Get(), false);
    EventManager::ShowLock.Subscribe(this, &UICanvas::OnLockShown);
    EventManager::HideLock.Subscribe(this, &UICanvas::OnLockHidden);
    LocalizatonManager::TextsChanged.Subscribe(this, &UICanvas::OnTextsChanged);
    // Until the desktop names its use key, the marks keep what the level data wrote on them.
    if (!ContextKeyMarks.empty() && ContextKeyMarks.front()) useKeyMark = ContextKeyMarks.front()->text;
}

void UICanvas::OnFirstFrame() { StartSequence("ShowStartMessage", ShowStartMessage()); }

void UICanvas::OnDestroyed() {
    SaveLoadManager::Written.Unsubscribe(this, &UICanvas::ShowAutoSaveIcon);
    EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(this, &UICanvas::ShowFinalCorridorMessage);
    UnsubscribeFromPlayer();
    EventManager::AutoSave.Unsubscribe(this, &UICanvas::AutoSaveMessage);
    EventManager::PlayerHadSeenNote.Unsubscribe(this, &UICanvas::OnPlayerHadSeenFinalNote);
    EventManager::ShowMessageByIdRequest.Unsubscribe(this, &UICanvas::OnShowMessageByIdRequest);
    EventManager::ShowMessageRequest.Unsubscribe(this, &UICanvas::OnShowMessageRequest);
    EventManager::GamePaused.Unsubscribe(this, &UICanvas::OpenPausePanel);
    EventManager::GameUnpaused.Unsubscribe(this, &UICanvas::ClosePausePanel);
    EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(this, &UICanvas::StopRemindAboutExit);
    // This subscription is made in ShowStartMessage, not in OnCreated, and only when the level did
    // not start from checkpoint 3.
    EventManager::PlayerGotKey.Unsubscribe(this, &UICanvas::StartRemindAboutExit);
    if (SettingsBack) SettingsBack->onClick.RemoveListener(this, &UICanvas::OnDisableSettings);
    if (ToSettings) ToSettings->onClick.RemoveListener(this, &UICanvas::OnSettingsClick);
    EventManager::ShowLock.Unsubscribe(this, &UICanvas::OnLockShown);
    EventManager::HideLock.Unsubscribe(this, &UICanvas::OnLockHidden);
    LocalizatonManager::TextsChanged.Unsubscribe(this, &UICanvas::OnTextsChanged);
}

void UICanvas::SubscribeToPlayer() {
    if (!player) return;
    player->Die.Subscribe(this, &UICanvas::ShowDeathPanel);
    player->GotDamage.Subscribe(this, &UICanvas::OnGotPlayerDamage);
    player->RegenerateHealthPoint.Subscribe(this, &UICanvas::OnRegenerateHealthPoint);
}

void UICanvas::UnsubscribeFromPlayer() {
    // A player destroyed first took its events with it.
    if (!player) return;
    player->Die.Unsubscribe(this, &UICanvas::ShowDeathPanel);
    player->GotDamage.Unsubscribe(this, &UICanvas::OnGotPlayerDamage);
    player->RegenerateHealthPoint.Unsubscribe(this, &UICanvas::OnRegenerateHealthPoint);
}

// --- Message line ---

void UICanvas::ShowMessages(const std::vector<std::string>& messagesToShow) {
    if (isMessageShowing) BreakMessage();
    // Stays true through the whole list, including the change from one message to the next, so a
    // request that comes in between still breaks the list off.
    isMessageShowing = true;
    messagesCoroutine = StartSequence("ShowMessagesCoroutine", ShowMessagesCoroutine(messagesToShow));
}

void UICanvas::ShowMessagesByIDs(const std::vector<std::string>& messagesIDs) {
    std::vector<std::string> texts;
    texts.reserve(messagesIDs.size());
    // Ids become texts at the time of the request; a language change while the list is running
    // does not alter it.
    for (const std::string& id : messagesIDs) texts.push_back(LocalizatonManager::Text(id));
    ShowMessages(texts);
}

engine::Sequence UICanvas::ShowMessagesCoroutine(std::vector<std::string> messagesToShow) {
    for (std::string& message : messagesToShow) {
        // The inner handle is kept in a member because BreakMessage has to stop this sequence as
        // well as the outer one.
        messageCoroutine = StartSequence("ShowMessageCoroutine", ShowMessageCoroutine(std::move(message)));
        co_await messageCoroutine;
    }
    // Reached only when the list has run out. A broken list never gets here, so it cannot clear
    // the flag that its successor relies on.
    isMessageShowing = false;
    ClearMessage();
}

engine::Sequence UICanvas::ShowMessageCoroutine(std::string message) {
    if (Message) Message->text = std::move(message);
    float t = 0.0f;
    do {
        if (messageCanvasGroup) messageCanvasGroup->alpha = FadeInAlpha(t);
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    } while (t < FADE_SECONDS);

    // The string was moved into the label above, so the length must be taken from the label. With
    // no label the minimum time is held.
    co_await engine::Seconds(HoldSecondsFor(Message ? std::string_view(Message->text) : std::string_view()));

    t = 0.0f;
    do {
        if (messageCanvasGroup) messageCanvasGroup->alpha = 1.0f - FadeInAlpha(t);
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    } while (t < FADE_SECONDS);
    if (Message) Message->text.clear();
}

void UICanvas::BreakMessage() {
    // The list is stopped before its current message, so it has no chance to go on to the next
    // one. The showing flag is left alone: ShowMessages sets it right after this call.
    StopSequence(messagesCoroutine);
    StopSequence(messageCoroutine);
    ClearMessage();
}

void UICanvas::ClearMessage() {
    if (Message) Message->text.clear();
    if (messageCanvasGroup) messageCanvasGroup->alpha = 0.0f;
}

void UICanvas::OnShowMessageByIdRequest(const std::string& messageId) { ShowMessagesByIDs({messageId}); }

void UICanvas::OnShowMessageRequest(const std::string& message) { ShowMessages({message}); }

void UICanvas::ShowFinalCorridorMessage() { ShowMessages({LocalizatonManager::Text("final_corridor")}); }

void UICanvas::OnPlayerHadSeenFinalNote() { ShowMessages({LocalizatonManager::Text("final_note_found")}); }

void UICanvas::AutoSaveMessage(std::int32_t autoSaveIndex) {
    // Checkpoint 2 alone speaks at the moment it is reached, with the same two texts that
    // StartMessageIds gives when the level is loaded from it.
    if (autoSaveIndex == 2) ShowMessagesByIDs({"autosave_2_1_onload", "autosave_2_2_onload"});
}

// --- Start of the level and the exit reminder ---

engine::Sequence UICanvas::ShowStartMessage() {
    co_await engine::Seconds(START_MESSAGE_DELAY);
    std::int32_t autoSaveIndex = 0;
    if (SaveLoadManager* saves = SaveLoadManager::Instance()) {
        autoSaveIndex = saves->savedData.autoSaveIndex;
    } else {
        engine::Log::Error("Null here: UICanvas found no SaveLoadManager; the level starts with the new-game message");
    }
    // From checkpoint 3 the exit reminder runs at once. From any other start it waits for the
    // event that the player got the key.
    if (autoSaveIndex == 3) {
        StartRemindAboutExit();
    } else {
        EventManager::PlayerGotKey.Subscribe(this, &UICanvas::StartRemindAboutExit);
    }
    ShowMessagesByIDs(StartMessageIds(autoSaveIndex));
}

// Started under a fixed name, so StopRemindAboutExit can end it without keeping a handle.
void UICanvas::StartRemindAboutExit() { StartSequence(EXIT_REMINDER_SEQUENCE, NeedToGoToExitCoroutine()); }

void UICanvas::StopRemindAboutExit() { StopSequence(EXIT_REMINDER_SEQUENCE); }

// Never ends by itself; it runs until StopRemindAboutExit. The first reminder comes after one full
// interval, and the counter alternates between 1 and 2, so the ids end in _1, _2, _1 and so on.
engine::Sequence UICanvas::NeedToGoToExitCoroutine() {
    int counter = 1;
    while (true) {
        co_await engine::Seconds(EXIT_REMINDER_SECONDS);
        ShowMessagesByIDs({"have_key_go_to_exit_" + std::to_string(counter)});
        counter = counter == 2 ? 1 : counter + 1;
    }
}

// --- Auto-save icon ---

void UICanvas::ShowAutoSaveIcon(std::int32_t /*autoSaveIndex*/, SaveLoadManager::SaveResult result) {
    const bool saved = result == SaveLoadManager::SaveResult::Saved;
    if (AutoSaveText) {
        // The text line is shown for both results: it says either that the game is saving or why
        // the save failed.
        AutoSaveText->Object().SetActive(true);
        AutoSaveText->text = LocalizatonManager::Text(saved ? "autosaving" : SaveLoadManager::FailureTextId(result));
    }
    if (!AutoSaveTransform) {
        engine::Log::Error("Null here: UICanvas on '" + Object().Name() + "' has no AutoSaveTransform");
        return;
    }
    // A failed save keeps the icon still and hidden: a turning icon would tell the player the
    // checkpoint is safe.
    AutoSaveTransform->Object().SetActive(saved);
    // A second save within the 4 seconds starts the turn over; two turns at once would spin
    // twice as fast and the first to end would hide the icon early.
    StopSequence(autoSaveIconCoroutine);
    autoSaveIconCoroutine = StartSequence("AutoSaveIconCoroutine",
                                          AutoSaveIconCoroutine(saved ? AUTO_SAVE_ICON_SECONDS : SAVE_FAILED_SECONDS));
}

// Also serves as the timer for a failed save: the icon is hidden then and its turning is not seen,
// but the text is still taken away at the end.
engine::Sequence UICanvas::AutoSaveIconCoroutine(float seconds) {
    float t = 0.0f;
    while (t < seconds) {
        const float delta = engine::Time::DeltaTime();
        // The angle follows the time passed, so the speed of the turn does not depend on the frame
        // rate. The negative sign turns it about z in the negative direction.
        if (AutoSaveTransform) AutoSaveTransform->Rotate(engine::Vector3(0.0f, 0.0f, -AUTO_SAVE_ICON_SPEED * delta));
        t += delta;
        co_await engine::NextFrame();
    }
    if (AutoSaveTransform) AutoSaveTransform->Object().SetActive(false);
    SetObjectActive(AutoSaveText, false);
}

// --- Blood splashes ---

void UICanvas::OnGotPlayerDamage() {
    // The hit that takes the last health point adds no splash.
    if (!player || player->healthPoints == 0) return;
    for (const engine::Ref<engine::UiImage>& splash : damageSplashes) {
        if (!splash) continue;
        // The first splash in the list that is not in use is taken. When all are in use, a further
        // hit changes nothing.
        if (std::find(activeDamageSplashes.begin(), activeDamageSplashes.end(), splash) != activeDamageSplashes.end()) {
            continue;
        }
        splash->Object().SetActive(true);
        activeDamageSplashes.push_back(splash);
        splash->color.a = 1.0f;
        return;
    }
}

void UICanvas::OnRegenerateHealthPoint() {
    if (activeDamageSplashes.empty()) return;
    // New splashes are added at the back, so the front one has been on screen longest and fades
    // first.
    StartSequence("MoveBloodToAlpha", MoveBloodToAlpha(activeDamageSplashes.front()));
}

// Alpha falls by 1 per second, so a full splash is gone after about 0.95 seconds. The reference is
// tested again each frame because the image can be destroyed during the wait.
engine::Sequence UICanvas::MoveBloodToAlpha(engine::Ref<engine::UiImage> img) {
    while (img && img->color.a > SPLASH_GONE_ALPHA) {
        img->color.a -= engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    // Searched for only now, since the list may have changed during the fade. Until it is erased
    // the splash counts as in use, so a new hit does not pick one that is fading.
    const auto shown = std::find(activeDamageSplashes.begin(), activeDamageSplashes.end(), img);
    if (shown != activeDamageSplashes.end()) activeDamageSplashes.erase(shown);
    if (img) img->Object().SetActive(false);
}

// --- Panels ---

void UICanvas::ShowDeathPanel() {
    // OnTextsChanged calls this too, to caption an open panel again; switching on a panel that is
    // already on leaves it shown.
    SetObjectActive(DeathPanel.Get(), true);
    SetCaption(RestartButtonText, "restart", "RestartButtonText");
    SetCaption(MenuButtonText, "to_menu", "MenuButtonText");
}

void UICanvas::OpenPausePanel() {
    SetObjectActive(PausePanel.Get(), true);
    CaptionPausePanel();
}

// Kept apart from opening the panel so that OnTextsChanged can renew the captions of a panel
// already open.
void UICanvas::CaptionPausePanel() {
    SetCaption(ToMenuButtonText, "to_menu", "ToMenuButtonText");
    engine::Ref<engine::Text> settingsCaption =
        ToSettings ? ToSettings->Object().GetComponentInChildren<engine::Text>(true) : nullptr;
    SetCaption(settingsCaption, "settings", "the caption of ToSettings");
    SetCaption(BackButtonText, "resume", "BackButtonText");
}

void UICanvas::ClosePausePanel() { SetObjectActive(PausePanel.Get(), false); }

// Going through OpenPausePanel reads the captions again, so the panel comes back in a language
// just chosen in the settings.
void UICanvas::OnDisableSettings() { OpenPausePanel(); }

void UICanvas::OnSettingsClick() {
    ClosePausePanel();
    SetObjectActive(Settings.Get(), true);
}

// The label's name serves only the log line, which tells which reference the scene lacks. The
// other captions are still set.
void UICanvas::SetCaption(const engine::Ref<engine::Text>& label, std::string_view id, const char* labelName) {
    if (!label) {
        engine::Log::Error(std::string("Null here: UICanvas has no ") + labelName);
        return;
    }
    label->text = LocalizatonManager::Text(id);
}

// --- Context buttons ---

namespace {

// The enum value is the index into showings, ContextCaptions and ContextKeyMarks. The two lists
// must therefore be filled in the order of the enum, and reordering the enum would put captions on
// the wrong buttons.
std::size_t IndexOf(ContextButton which) { return static_cast<std::size_t>(which); }

// The text ids of the context buttons' captions.
const char* CaptionIdOf(ContextButton which) {
    switch (which) {
        case ContextButton::Unlock: return "button_unlock";
        case ContextButton::Interaction: return "button_use";
        case ContextButton::View: return "button_look";
    }
    return "";
}

const char* NameOf(ContextButton which) {
    switch (which) {
        case ContextButton::Unlock: return "Unlock";
        case ContextButton::Interaction: return "Interaction";
        case ContextButton::View: return "ViewObject";
    }
    return "context";
}

}  // namespace

engine::Button* UICanvas::ButtonOf(ContextButton which) const {
    switch (which) {
        case ContextButton::Unlock: return Unlock.Get();
        case ContextButton::Interaction: return Interaction.Get();
        case ContextButton::View: return ViewObject.Get();
    }
    return nullptr;
}

// Shows a button with an action and returns a token made of the listener's handle and the number
// of the current showing. If the button comes up for the fourth time, the token carries 4; after a
// hide and a new offer the number is 5, and the old token no longer matches. The caller can pass
// its token back as the one to replace, which swaps its own action and leaves those of others in
// place.
ButtonOffer UICanvas::Offer(ContextButton which, std::function<void()> action, const ButtonOffer& replacing) {
    // The button is read once: it cannot go away between the check and the use.
    engine::Button* button = ButtonOf(which);
    if (button == nullptr) {
        engine::Log::Error(std::string("Null here: UICanvas has no ") + NameOf(which) + " button");
        return {};
    }
    std::uint64_t& showing = showings[IndexOf(which)];
    // Coming up from hidden: a new showing, with its caption in the language of now.
    if (!button->Object().ActiveSelf()) {
        ++showing;
        CaptionContextButton(which);
    }
    // Only a token from this same showing still has a listener to remove; those of earlier
    // showings went when the button was hidden.
    if (replacing.listener != 0 && replacing.showing == showing) button->onClick.RemoveListener(replacing.listener);
    ButtonOffer made;
    // With no action the button is still shown, but the token keeps listener 0, which IsOffered
    // reports as not offered.
    if (action) made = {button->onClick.AddListener(std::move(action)), showing};
    button->Object().SetActive(true);
    return made;
}

void UICanvas::CaptionContextButton(ContextButton which) {
    const std::size_t index = IndexOf(which);
    // A caption list that is too short or has an empty entry is accepted: the button is then shown
    // with the text it already has.
    engine::Text* caption = index < ContextCaptions.size() ? ContextCaptions[index].Get() : nullptr;
    if (caption != nullptr) caption->text = LocalizatonManager::Text(CaptionIdOf(which));
}

void UICanvas::OnTextsChanged() {
    for (const ContextButton which : {ContextButton::Unlock, ContextButton::Interaction, ContextButton::View}) {
        const engine::Button* button = ButtonOf(which);
        // Hidden buttons are skipped because Offer captions them when they next come up.
        if (button != nullptr && button->Object().ActiveSelf()) CaptionContextButton(which);
    }
    if (PausePanel && PausePanel->ActiveSelf()) CaptionPausePanel();
    if (DeathPanel && DeathPanel->ActiveSelf()) ShowDeathPanel();
    if (AutoSaveText && AutoSaveText->Object().ActiveSelf())
        AutoSaveText->text = LocalizatonManager::Text("autosaving");
}

bool UICanvas::IsOffered(ContextButton which, const ButtonOffer& offer) const {
    const engine::Button* button = ButtonOf(which);
    // Hide does not change the showing number; the next Offer does. Until then the test for an
    // active button is what makes an old token invalid.
    return button != nullptr && offer.listener != 0 && button->Object().ActiveSelf() &&
           offer.showing == showings[IndexOf(which)];
}

void UICanvas::Hide(ContextButton which) {
    engine::Button* button = ButtonOf(which);
    if (button == nullptr) return;
    // Ends every offer made on this button, whoever made it, so no action from this showing can
    // fire in the next.
    button->onClick.RemoveAllListeners();
    button->Object().SetActive(false);
}

// When several are shown, the order of this list decides: unlock, then interaction, then view. A
// button that is on under a hidden parent is not returned, although it still counts as the same
// showing in Offer.
engine::Button* UICanvas::ShownContextButton() const {
    for (const ContextButton which : {ContextButton::Unlock, ContextButton::Interaction, ContextButton::View}) {
        engine::Button* button = ButtonOf(which);
        if (button != nullptr && button->Object().ActiveInHierarchy()) return button;
    }
    return nullptr;
}

ButtonOffer UICanvas::ShowUnlockButton(std::function<void()> unlockMethod) {
    return Offer(ContextButton::Unlock, std::move(unlockMethod));
}

ButtonOffer UICanvas::ShowInteractionButton(std::function<void()> interactionMethod) {
    return Offer(ContextButton::Interaction, std::move(interactionMethod));
}

ButtonOffer UICanvas::ShowViewButton(std::function<void()> viewMethod) {
    return Offer(ContextButton::View, std::move(viewMethod));
}

void UICanvas::HideUnlockButton() { Hide(ContextButton::Unlock); }

void UICanvas::HideInteractionButton() { Hide(ContextButton::Interaction); }

void UICanvas::HideViewButton() { Hide(ContextButton::View); }

void UICanvas::SetContextKeyMark(const std::string& keyName) {
    useKeyMark = keyName;
    ShowKeyMarks();
}

void UICanvas::SetCloseKeyMark(const std::string& keyName) {
    closeKeyMark = keyName;
    ShowKeyMarks();
}

void UICanvas::OnLockShown() {
    // Recorded before the marks are drawn again, since ShowKeyMarks chooses the unlock button's
    // key by this flag.
    lockViewOpen = true;
    ShowKeyMarks();
}

void UICanvas::OnLockHidden() {
    lockViewOpen = false;
    ShowKeyMarks();
}

// Rewrites every mark from the two stored key names and the lock flag, so each setter only stores
// its value and calls this. An empty key name leaves the mark without text and hides its frame.
void UICanvas::ShowKeyMarks() {
    for (std::size_t index = 0; index < ContextKeyMarks.size(); ++index) {
        engine::Text* mark = ContextKeyMarks[index].Get();
        if (mark == nullptr) continue;
        // In the close-up the use key turns the ring under the pointer: the unlock button, which
        // closes the view, names the key that does that.
        const bool closesTheView = lockViewOpen && index == IndexOf(ContextButton::Unlock);
        mark->text = closesTheView ? closeKeyMark : useKeyMark;
        // The mark's round frame goes with its letter: an empty frame would look like a key.
        engine::Transform* frame = mark->GetTransform().Parent();
        // A mark without a parent has no frame to hide or stretch; its text is already set.
        if (frame == nullptr) continue;
        if (engine::UiImage* image = frame->Object().GetComponent<engine::UiImage>())
            image->SetEnabled(!mark->text.empty());
        // A key of a longer name ("ESC", "SPACE") stretches the round frame so the name stays inside.
        if (auto* frameRect = frame->Object().GetComponent<engine::RectTransform>()) {
            const float letters = static_cast<float>(Utf16Length(mark->text));
            const float wanted = letters * KEY_MARK_UNITS_PER_LETTER + KEY_MARK_PADDING;
            // The height is the smallest width, so a single letter keeps a round frame if its
            // wanted width is no greater. The width is worked out from the text each time, not
            // from the present width, so the frame shrinks again when a shorter name follows a
            // long one.
            frameRect->sizeDelta.x = std::max(frameRect->sizeDelta.y, wanted);
        }
    }
}

}  // namespace game
