/*
 * Connects the canvas interface to level data through two shared registries: Resources learns to
 * turn a picture file into a sprite, and TypeRegistry learns the names of enum values, components,
 * fields and callable methods. Enums are registered ahead of the components whose fields hold
 * them, and Graphic ahead of Image and Text, which build on its entry. Most fields are bound
 * straight to members, so bad values are dealt with where they are used; Slider's range, rounding
 * and value go through setters instead, which keep the value clamped.
 */
#include "engine/ui/UiTypes.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {

// The quoted strings are the spelling used in data, separate from the C++ names beside them. A
// member can be renamed freely here, but changing a string breaks the files that use it.
void RegisterUiTypes() {
    Resources::RegisterLoader<Sprite>({".png", ".jpg"},
                                      [](const std::filesystem::path& file) -> std::shared_ptr<Sprite> {
                                          std::shared_ptr<Texture> texture = Texture::Load(file.string());
                                          // A picture that fails to load gives a null sprite, and
                                          // FromTexture is not called without a texture.
                                          // UiImage::Populate draws an image without a sprite as a
                                          // plain rectangle of its colour.
                                          return texture ? Sprite::FromTexture(std::move(texture)) : nullptr;
                                      });

    TypeRegistry::RegisterEnum<CanvasScaleMode>({{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                                 {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    TypeRegistry::RegisterEnum<ScreenMatchMode>(
        {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight}, {"Expand", ScreenMatchMode::Expand}});
    TypeRegistry::RegisterEnum<ImageType>({{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    // UiImage::Populate tests for Horizontal alone and fills along the height otherwise, so a new
    // method needs a branch there as well as a name here.
    TypeRegistry::RegisterEnum<FillMethod>(
        {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
    // Populate skips KeepAspect for Stretch, and KeepAspect treats whatever is not Fit as Cover.
    TypeRegistry::RegisterEnum<AspectMode>(
        {{"Stretch", AspectMode::Stretch}, {"Fit", AspectMode::Fit}, {"Cover", AspectMode::Cover}});
    // Text::StyleFor works out the alignment from the enumerator's number, so the order in the
    // enum declaration matters, while the order of this table does not affect it. MiddleRight is
    // 5: 5 % 3 = 2 gives the right column, 5 / 3 = 1 the middle row.
    TypeRegistry::RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                            {"UpperCenter", TextAnchor::UpperCenter},
                                            {"UpperRight", TextAnchor::UpperRight},
                                            {"MiddleLeft", TextAnchor::MiddleLeft},
                                            {"MiddleCenter", TextAnchor::MiddleCenter},
                                            {"MiddleRight", TextAnchor::MiddleRight},
                                            {"LowerLeft", TextAnchor::LowerLeft},
                                            {"LowerCenter", TextAnchor::LowerCenter},
                                            {"LowerRight", TextAnchor::LowerRight}});

    TypeRegistry::Register<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor);

    TypeRegistry::Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);

    TypeRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    TypeRegistry::Register<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Method("SetEnabled", &Component::SetEnabled);

    // The fill fields need no setters because Populate copes with odd values: a fillAmount of 1.7
    // draws as 1, NaN draws nothing, and any fillOrigin but 1 counts as the near end.
    TypeRegistry::Register<UiImage>("Image")
        .Inherits<Graphic>()
        .Field("sprite", &UiImage::sprite)
        // "type" names the component type in level files, so this field is "imageType" there.
        .Field("imageType", &UiImage::type)
        .Field("fillMethod", &UiImage::fillMethod)
        .Field("fillOrigin", &UiImage::fillOrigin)
        .Field("fillAmount", &UiImage::fillAmount)
        .Field("alphaHitTestMinimumThreshold", &UiImage::alphaHitTestMinimumThreshold)
        .Field("aspectMode", &UiImage::aspectMode);

    // fontSize is stored as given; StyleFor scales it and keeps the result between 1 and 65536
    // pixels, so 0 or a negative size draws at 1.
    TypeRegistry::Register<Text>("Text")
        .Inherits<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("bold", &Text::bold)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("outline", &Text::outline)
        .Field("outlineColor", &Text::outlineColor);

    // The key "onClick" fills onClickCalls, a member with a different name. Button does not
    // inherit Graphic's entry, so it lists SetEnabled itself.
    TypeRegistry::Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClickCalls)
        .Method("Press", &Button::Press)
        .Method("SetEnabled", &Component::SetEnabled);

    // Data files list keys in name order, so "maxValue" and "minValue" are set before "value"
    // and the value is clamped to the range the file gives.
    TypeRegistry::Register<Slider>("Slider")
        .Field("interactable", &Slider::interactable)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Setter<float>("minValue", [](Slider& slider, float low) { slider.SetMinValue(low); })
        .Setter<float>("maxValue", [](Slider& slider, float high) { slider.SetMaxValue(high); })
        .Setter<bool>("wholeNumbers", [](Slider& slider, bool whole) { slider.SetWholeNumbers(whole); })
        .Setter<float>("value", [](Slider& slider, float value) { slider.SetValue(value); })
        .Method("SetValue", &Slider::SetValue);
}

}  // namespace engine
