/*
 * Registers the canvas and the components that work with it, so that level data can name them,
 * fill in their fields and call the listed methods. Each entry pairs a text name with a member
 * pointer. The texts are the contract with the level files: renaming a C++ member leaves them
 * valid, while changing a text cuts off data that still uses the old one.
 */
#include "game/presentation/CanvasTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/presentation/AimMark.h"
#include "game/presentation/ControlsHint.h"
#include "game/presentation/PauseOnFocusLoss.h"
#include "game/presentation/PlatformOnly.h"
#include "game/presentation/SoundCaptions.h"
#include "game/presentation/UICanvas.h"

namespace game {

// Every public field is layout from the level data. The panels' own buttons call Player's
// actions; the canvas offers its panel and button operations to level data as well.
void RegisterCanvasTypes() {
    // The "ViewObject" field is a member of the canvas, not the component class of that name.
    // Names keep the exact spelling of the members, so "damageSplashes" starts in lower case
    // beside the others.
    engine::TypeRegistry::Register<UICanvas>("UICanvas")
        .Field("Unlock", &UICanvas::Unlock)
        .Field("Interaction", &UICanvas::Interaction)
        .Field("ViewObject", &UICanvas::ViewObject)
        .Field("Settings", &UICanvas::Settings)
        .Field("SettingsBack", &UICanvas::SettingsBack)
        .Field("ToSettings", &UICanvas::ToSettings)
        .Field("AutoSaveTransform", &UICanvas::AutoSaveTransform)
        .Field("Message", &UICanvas::Message)
        .Field("DeathPanel", &UICanvas::DeathPanel)
        .Field("RestartButtonText", &UICanvas::RestartButtonText)
        .Field("MenuButtonText", &UICanvas::MenuButtonText)
        .Field("damageSplashes", &UICanvas::damageSplashes)
        .Field("BlackImage", &UICanvas::BlackImage)
        .Field("PauseButton", &UICanvas::PauseButton)
        .Field("PausePanel", &UICanvas::PausePanel)
        .Field("ToMenuButtonText", &UICanvas::ToMenuButtonText)
        .Field("BackButtonText", &UICanvas::BackButtonText)
        .Field("AutoSaveText", &UICanvas::AutoSaveText)
        .Field("CloseNoteButton", &UICanvas::CloseNoteButton)
        .Field("ContextKeyMarks", &UICanvas::ContextKeyMarks)
        .Field("ContextCaptions", &UICanvas::ContextCaptions)
        .Method("OpenPausePanel", &UICanvas::OpenPausePanel)
        .Method("ClosePausePanel", &UICanvas::ClosePausePanel)
        .Method("HideUnlockButton", &UICanvas::HideUnlockButton)
        .Method("HideInteractionButton", &UICanvas::HideInteractionButton)
        .Method("HideViewButton", &UICanvas::HideViewButton);
    // Registered by name alone, with no fields or methods offered to level data.
    engine::TypeRegistry::Register<PauseOnFocusLoss>("PauseOnFocusLoss");
    engine::TypeRegistry::Register<SoundCaptions>("SoundCaptions")
        .Field("CaptionLine", &SoundCaptions::CaptionLine)
        .Field("ShowSeconds", &SoundCaptions::ShowSeconds)
        .Field("NearDistance", &SoundCaptions::NearDistance);
    // The padlock flag is left out because events set it during play. Canvas has to be filled in:
    // without it the mark is never shown.
    engine::TypeRegistry::Register<AimMark>("AimMark")
        .Field("Canvas", &AimMark::Canvas)
        .Field("Mark", &AimMark::Mark)
        .Field("Key", &AimMark::Key);
    // Toggle is listed because the pause panel's button calls it by name. The controller switch is
    // not, so it can be reached from code only.
    engine::TypeRegistry::Register<ControlsHint>("ControlsHint")
        .Field("Card", &ControlsHint::Card)
        .Field("Title", &ControlsHint::Title)
        .Field("Body", &ControlsHint::Body)
        .Field("ButtonCaption", &ControlsHint::ButtonCaption)
        .Field("FirstStartSeconds", &ControlsHint::FirstStartSeconds)
        .Method("Toggle", &ControlsHint::Toggle);
    // The field's name in the data is "mobile", in lower case like the member.
    engine::TypeRegistry::Register<PlatformOnly>("PlatformOnly").Field("mobile", &PlatformOnly::mobile);
}

}  // namespace game
