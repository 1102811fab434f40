// Every text of every panel, laid out with the game's real font at the screen shapes players
// have (a phone held upright and on its side, a wide phone, a small old screen, the desktop's
// window), in both languages and on both kinds of machine: each fits its box, stays on the
// screen, and no text lies under a control it does not belong to (the joystick, a button).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/TextRasterizer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiImage.h"
#include "game/core/EventManager.h"
#include "game/menus/Mods.h"
#include "game/player/KeyBindings.h"
#include "game/player/Player.h"
#include "game/presentation/ControlsHint.h"
#include "game/presentation/Credits.h"
#include "game/presentation/UICanvas.h"
#include "tests/game/menus/MenuSceneFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::UiRect;

// Size in pixels, handed to the scripted input before the game boots in a pass.
struct Screen {
    int width, height;
};
constexpr Screen SCREENS[] = {{720, 1280}, {1280, 720}, {2400, 1080}, {854, 480}};

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a from 0
// to 10 and b starting at 10, 10 < 10 is false.
bool Overlaps(const UiRect& a, const UiRect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// Walks up the parent chain starting at the child itself, so a transform counts as below itself.
// The checks rely on this for a label that sits on the same object as a control.
bool IsBelow(const engine::Transform& child, const engine::Transform& ancestor) {
    for (const engine::Transform* at = &child; at != nullptr; at = at->Parent()) {
        if (at == &ancestor) return true;
    }
    return false;
}

// The ids the message line shows: the canvas's own and every message the level data names.
std::set<std::string> MessageIds() {
    // A set, so an id listed here and found again in the data is checked once.
    std::set<std::string> ids = {
        "new_game_1",          "autosave_1_onload", "morgue_nearby",         "autosave_2_1_onload",
        "autosave_2_2_onload", "autosave_3_onLoad", "have_key_go_to_exit_1", "have_key_go_to_exit_2",
        "final_note_found",    "final_corridor",    "locked_default_door",   "exit_door_key_took",
        "autosave_1_trigger",  "final_door_closed"};
    // Held in a std::function because the lambda calls itself. It captures itself by reference,
    // which is fine as long as it is used only inside this function.
    const std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
        if (node.is_array()) {
            for (const auto& item : node) collect(item);
        } else if (node.is_object()) {
            for (auto entry = node.begin(); entry != node.end(); ++entry) {
                const std::string& key = entry.key();
                // Matches by the end of the key, with either case of the M, whatever comes before
                // it. A matching key whose value is not a string falls through to the last branch
                // and is searched like other nodes.
                if ((key.ends_with("MessageId") || key.ends_with("messageId")) && entry->is_string()) {
                    ids.insert(entry->get<std::string>());
                } else if (key.ends_with("LockedMessagesIDs") && entry->is_array()) {
                    for (const auto& id : *entry) {
                        if (id.is_string()) ids.insert(id.get<std::string>());
                    }
                } else {
                    // Numbers, strings and other plain values reach this call too. They are
                    // neither array nor object, so the recursion ends there.
                    collect(*entry);
                }
            }
        }
    };
    for (const fs::path& folder :
         {fs::path(NIGHTWARD_ASSETS_DIR) / "Level", fs::path(NIGHTWARD_ASSETS_DIR) / "Scenes"}) {
        // Reads the direct entries of the folder only, not its subfolders, and throws if the
        // folder does not exist.
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path());
            // With exceptions turned off, an entry that is not valid JSON comes back as a
            // discarded value and is passed over instead of ending the test.
            const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
            if (!data.is_discarded()) collect(data);
        }
    }
    return ids;
}

// Holds the layout checks and the little state they share: the font that measures and the credits
// object that is excused from some of them. The checks look at whatever is active at the moment of
// the call, so the test must first bring the wanted panel up.
class TextFit : public test::MenuSceneFixture {
protected:
    // Every shown label, laid out now: a complaint for each that does not fit.
    void CheckShownTexts(const std::string& state) {
        const engine::Vector2 screen = engine::Canvas::ScreenSize();
        std::vector<const engine::Text*> labels;
        std::vector<const engine::Graphic*> controls;
        engine::SceneManager::ForEachObject([&](engine::SceneObject& object) {
            // Hidden panels are left out, which is why the test opens panels and tabs one by one.
            if (!object.ActiveInHierarchy()) return;
            for (const engine::Text* label : object.GetComponents<engine::Text>()) {
                if (label->Enabled() && !label->text.empty() && label->Layout() != nullptr) labels.push_back(label);
            }
            // What a finger or the pointer works: a button, the joystick.
            const engine::Graphic* graphic = object.GetComponent<engine::UiImage>();
            // Only an image that takes pointer hits and is the graphic found on its object by the
            // base type counts as a control.
            if (graphic != nullptr && graphic->Enabled() && graphic->raycastTarget && graphic->Layout() != nullptr &&
                object.GetComponent<engine::Graphic>() == graphic) {
                const UiRect rect = graphic->Layout()->ScreenRect();
                // One pixel of slack absorbs rounding. An image this large is a backdrop; counted
                // as a control, it would overlap practically any text on the screen.
                const bool coversTheScreen = rect.Width >= screen.x - 1 && rect.Height >= screen.y - 1;
                if (!coversTheScreen) controls.push_back(graphic);
            }
        });
        for (const engine::Text* label : labels) {
            const engine::RectTransform& layout = *label->Layout();
            const engine::Canvas* canvas = layout.OwningCanvas();
            if (canvas == nullptr) continue;
            const UiRect box = layout.ScreenRect();
            // The style is taken at the canvas's scale because the box is in screen pixels.
            // Measured in canvas units, the two sizes could not be compared.
            const engine::TextStyle style = label->StyleFor(canvas->ScaleFactor(), 1.0f);
            const engine::Vector2 size = font.Measure(label->text, style, box.Width);
            // At most 40 bytes of the text, with line breaks turned to spaces, keep a complaint on
            // one line. This copy is for the message only; the full text is what gets measured.
            std::string shown = label->text.substr(0, 40);
            std::replace(shown.begin(), shown.end(), '\n', ' ');
            const std::string what = state + ": \"" + label->Object().Name() + "\" (" + shown + ")";
            // Up to one pixel over still passes: in a box 200 wide, 201 is accepted and 201.5 is
            // not. The failure does not stop the test, so the remaining labels are still checked.
            if (size.x > box.Width + 1.0f || size.y > box.Height + 1.0f) {
                ADD_FAILURE() << what << " needs " << size.x << "x" << size.y << " px in a box of " << box.Width << "x"
                              << box.Height;
            }
            // Where the letters are drawn, as the box's alignment places them.
            UiRect letters{box.X, box.Y, std::min(size.x, box.Width), std::min(size.y, box.Height)};
            // The letters' size was capped at the box's, so these offsets are never negative. In a
            // box at X 100 and 200 wide, text 80 wide starts at 160 when centred and at 220 when
            // aligned right.
            if (style.Align == engine::TextAlign::Center) letters.X += (box.Width - letters.Width) / 2;
            if (style.Align == engine::TextAlign::Right) letters.X += box.Width - letters.Width;
            if (style.VerticalAlign == engine::TextVerticalAlign::Middle)
                letters.Y += (box.Height - letters.Height) / 2;
            // Y grows upwards here, so text at the top gets the whole spare height added and text
            // at the bottom keeps the box's Y. With a box at Y 50 and 40 high, text 10 high at the
            // top lies at 80.
            if (style.VerticalAlign == engine::TextVerticalAlign::Top) letters.Y += box.Height - letters.Height;
            // A button's caption keeps clear of the button's frame.
            if (const engine::Transform* frame = label->GetTransform().Parent();
                frame && frame->Object().GetComponent<engine::Button>() &&
                frame->Object().GetComponent<engine::RectTransform>()) {
                const UiRect button = frame->Object().GetComponent<engine::RectTransform>()->ScreenRect();
                // The margin is in canvas units and has to be scaled to pixels: at a scale of 1.5
                // it is 15 px.
                const float margin = FRAME_MARGIN * canvas->ScaleFactor();
                // Only the left and right sides are compared. Height is covered by the box check
                // above.
                if (letters.X < button.X + margin || letters.X + letters.Width > button.X + button.Width - margin) {
                    ADD_FAILURE() << what << " touches the frame of its button";
                }
            }
            // Labels of the credits roll may be outside the screen at any moment, so they skip
            // this check. They have still been through the box and frame checks above.
            if (!rolling || !IsBelow(label->GetTransform(), rolling->GetTransform())) {
                if (letters.X < -0.5f || letters.Y < -0.5f || letters.X + letters.Width > screen.x + 0.5f ||
                    letters.Y + letters.Height > screen.y + 0.5f) {
                    ADD_FAILURE() << what << " runs off the screen";
                }
            }
            // The rolling credits pass under their back button on purpose.
            if (rolling && IsBelow(label->GetTransform(), rolling->GetTransform())) continue;
            // A panel over the whole screen (the pause or settings panel) hides the controls
            // below it: only its own count.
            const engine::Transform* backdrop = nullptr;
            // Climbs from the parent and stops at the nearest enabled image that fills the screen.
            // The size test is the same as for the controls, so an image accepted as a backdrop
            // was kept out of that list.
            for (const engine::Transform* at = label->GetTransform().Parent(); at != nullptr; at = at->Parent()) {
                const auto* image = at->Object().GetComponent<engine::UiImage>();
                const auto* rect = at->Object().GetComponent<engine::RectTransform>();
                if (image && image->Enabled() && rect && rect->ScreenRect().Width >= screen.x - 1 &&
                    rect->ScreenRect().Height >= screen.y - 1) {
                    backdrop = at;
                    break;
                }
            }
            for (const engine::Graphic* control : controls) {
                // A canvas drawn over another (an advert's card) hides what lies below it.
                if (control->Layout()->OwningCanvas() != canvas) continue;
                // With a backdrop found, controls outside its subtree are ignored, since the panel
                // hides them. Without one, all collected controls of this canvas count.
                if (backdrop && !IsBelow(control->GetTransform(), *backdrop)) continue;
                // A button's own caption lies over the button by design.
                if (IsBelow(label->GetTransform(), control->GetTransform())) continue;
                // The reverse nesting, a control placed inside the label's object, is allowed too.
                if (IsBelow(control->GetTransform(), label->GetTransform())) continue;
                // Compares the area of the letters, not the label's box: a wide box may reach
                // under a button as long as its short text does not.
                if (Overlaps(letters, control->Layout()->ScreenRect())) {
                    ADD_FAILURE() << what << " lies under \"" << control->Object().Name() << "\"";
                }
            }
        }
    }

    // Shows each text in the label, checking each.
    void CheckEach(engine::Text& label, const std::vector<std::string>& ids, const std::string& state) {
        // Puts the text straight into the label, so no game event has to bring it up. The label's
        // object must be active, because the check passes over inactive ones without a complaint.
        for (const std::string& id : ids) {
            label.text = game::LocalizatonManager::Text(id);
            CheckShownTexts(state + " " + id);
        }
        // An empty label is skipped by the check, so the last text does not leak into later
        // states.
        label.text.clear();
    }

    // Canvas units a button's caption keeps from either side of its button.
    static constexpr float FRAME_MARGIN = 10.0f;
    engine::TextRasterizer font;
    // The credits roll: it runs through the screen on purpose.
    engine::SceneObject* rolling = nullptr;
};

// Plays one pass for each combination of machine, language and screen, 2 x 2 x 4 = 16 in all. A
// pass goes from the main menu through the intro into the level and ends at the death panel, with
// a check at each stop. The order matters, because a panel left open would add its labels and
// controls to the checks that follow.
TEST_F(TextFit, EveryPanelFitsEveryScreenInBothLanguages) {
    // Measurements mean nothing without a font, so the test stops here if none was loaded.
    ASSERT_TRUE(font.HasFont());
    const std::set<std::string> messages = MessageIds();
    for (const bool phone : {false, true}) {
        for (const char* language : {"En", "Ru"}) {
            for (const Screen screen : SCREENS) {
                const std::string at = std::string(phone ? "phone " : "desktop ") + language + " " +
                                       std::to_string(screen.width) + "x" + std::to_string(screen.height);
                // Adds the combination to failures raised in this pass, including the assertions
                // that carry no text of their own.
                SCOPED_TRACE(at);
                // The framework has already called SetUp once, so a pass first undoes the previous
                // set-up and then makes a new one. The last SetUp is matched by the framework's
                // own TearDown, also when an assertion leaves the test early.
                TearDown();
                SetUp();
                engine::Application::SetPlatform(phone ? engine::RuntimePlatform::Android
                                                       : engine::RuntimePlatform::LinuxDesktop);
                // Platform, screen size and language are all set before Boot, so the first scene
                // already starts with them.
                engine::ScriptedInput::SetScreenSize(screen.width, screen.height);
                engine::Preferences::SetString(game::LocalizatonManager::LANGUAGE_PREFERENCE, language);
                Boot();
                Frames(2);
                CheckShownTexts(at + " main menu");

                // The menu's panels.
                game::MainMenu& menu = Menu();
                Click(menu.Play);
                CheckShownTexts(at + " game mode");
                Click(FindIncludingInactive<game::GameModeMenu>()->Back);
                Click(menu.OpenSettingsButton);
                for (const char* tab : {"General Tab", "Sound Tab", "Picture Tab", "Controls Tab"}) {
                    // The other tabs' texts can be inactive and would go unchecked, so the tabs
                    // are opened in turn.
                    Click(engine::SceneManager::Find(tab)->GetComponent<engine::Button>());
                    CheckShownTexts(at + " settings " + tab);
                }
                engine::SceneManager::Find("Settings")->SetActive(false);
                Frames(1);
                Click(menu.ModsButton);
                CheckShownTexts(at + " mods");
                Click(FindIncludingInactive<game::Mods>()->Back);
                Click(menu.OpenCreditsButton);
                // Must be set before the check, or credits lines outside the screen would be
                // reported. It is cleared once the panel is closed, because the pointer would
                // otherwise outlive the menu scene.
                rolling = engine::SceneManager::Find("Credits");
                ASSERT_NE(rolling, nullptr);
                CheckShownTexts(at + " credits");
                Click(FindIncludingInactive<game::Credits>()->Back);
                rolling = nullptr;

                // The intro's captions, then the loading screen.
                Click(menu.Play);
                Click(FindIncludingInactive<game::GameModeMenu>()->NewGame);
                Frames(2);
                std::vector<std::string> slides = {"slideshow_1_1", "slideshow_1_2", "slideshow_2",
                                                   "slideshow_3",   "slideshow_4_1", "slideshow_4_2"};
                // Adds slideshow_5 to slideshow_10, which makes twelve captions with the six
                // above.
                for (int slide = 5; slide <= 10; ++slide) slides.push_back("slideshow_" + std::to_string(slide));
                // Tries all captions on the one label instead of waiting for the slides to come
                // round.
                CheckEach(*engine::SceneManager::Find("Slide Caption")->GetComponent<engine::Text>(), slides,
                          at + " slides");
                Click(engine::SceneManager::Find("Skip Button")->GetComponent<engine::Button>());
                CheckShownTexts(at + " loading");
                // Loading takes an unknown number of frames. The limit of 600 makes a load that
                // never finishes fail at the assertion below instead of hanging the test.
                for (int frame = 0; frame < 600 && SceneName() != "hospital"; ++frame) Frames(1);
                ASSERT_EQ(SceneName(), "hospital");
                Seconds(3.0f);

                // The level's canvas: the message line, the context buttons, the panels.
                auto* player = engine::SceneManager::FindObjectOfType<game::Player>();
                ASSERT_TRUE(player && player->UICanvas);
                game::UICanvas& canvas = *player->UICanvas;
                CheckEach(*canvas.Message, std::vector<std::string>(messages.begin(), messages.end()), at + " message");
                // The three buttons are shown together, the most crowded state of this corner of
                // the test. Their arguments are empty because nothing presses them here.
                canvas.ShowUnlockButton({});
                canvas.ShowInteractionButton({});
                canvas.ShowViewButton({});
                CheckShownTexts(at + " context buttons");
                // Longer key names on the marks: a use key bound to the space bar, and in the
                // padlock's close-up the unlock button naming the key that closes it.
                canvas.SetContextKeyMark(game::KeyBindings::MarkOf("space"));
                canvas.SetCloseKeyMark(game::KeyBindings::MarkOf("escape"));
                CheckShownTexts(at + " context buttons, the use key on space");
                // The context buttons are still up at this point, so the close-up is checked
                // together with them and with the longer key names.
                game::EventManager::RaiseShowLock();
                CheckShownTexts(at + " the padlock's close-up");
                game::EventManager::RaiseHideLock();
                canvas.SetContextKeyMark(game::KeyBindings::MarkOf("f"));
                // The buttons go away before the pause, so they take no part in the checks that
                // follow.
                canvas.HideUnlockButton();
                canvas.HideInteractionButton();
                canvas.HideViewButton();
                player->Pause();
                Frames(1);
                CheckShownTexts(at + " pause");
                auto* hint = canvas.GetComponent<game::ControlsHint>();
                ASSERT_NE(hint, nullptr);
                hint->Toggle();
                Frames(1);
                CheckShownTexts(at + " controls card");
                hint->SetControllerInUse(true);
                Frames(1);
                CheckShownTexts(at + " controls card, a controller in use");
                // Puts the card back to its first state and closes it, so that it does not cover
                // the settings checked next.
                hint->SetControllerInUse(false);
                hint->Toggle();
                canvas.ToSettings->Press();
                Frames(1);
                for (const char* tab : {"General Tab", "Sound Tab", "Picture Tab", "Controls Tab"}) {
                    engine::SceneManager::Find(tab)->GetComponent<engine::Button>()->Press();
                    Frames(1);
                    CheckShownTexts(at + " level settings " + tab);
                }
                canvas.SettingsBack->Press();
                player->Unpause();
                Frames(1);
                // The second hit is the one expected to kill. The assertion below makes sure the
                // death panel is really up, as the check would otherwise pass on the ordinary
                // level view.
                game::EventManager::RaiseMonsterDamage();
                game::EventManager::RaiseMonsterDamage();
                Frames(1);
                ASSERT_TRUE(canvas.DeathPanel->ActiveSelf());
                CheckShownTexts(at + " death");
            }
        }
    }
}

}  // namespace
