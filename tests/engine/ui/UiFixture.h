/*
 * Starts an engine with one canvas for each UI test and gives helpers to build elements and step
 * time. SetUp resets the engine before it starts the systems and creates the canvas, and TearDown
 * resets it again, so tests share no scene. Elements go under that canvas unless a parent is
 * given.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/types/EngineSystems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace engine::testing_ui {

// A live scene with one canvas at the default 1280 x 720 screen, one pixel per canvas unit.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        StartEngineSystems();
        Log::StartCapture();
        canvasObject = &SceneManager::CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        // Clears the overlay target a test may have set on the shared canvas system.
        CanvasSystem::Instance().SetOverlayTarget(nullptr);
        // Log capture is still on here, so messages logged during the reset are captured too.
        Engine::ResetForTests();
        Log::StopCapture();
    }

    static void Frame() { Engine::RunFrame(1.0f / 60.0f); }

    static void SetScreen(int width, int height) {
        ScriptedInput::SetScreenSize(width, height);
        // Starts a new input frame with zero time, so a resize needs no engine frame.
        Input::NewFrame(0.0f);
    }

    // An element with fixed size: anchors and pivot at the centre unless given.
    RectTransform& Element(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                           Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                           Vector2 pivot = {0.5f, 0.5f}) {
        SceneObject& object = SceneManager::CreateObject(name, parent ? parent : &canvasObject->GetTransform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.pivot = pivot;
        // Measured from the anchors: with the centred defaults, {-200, 0} on the canvas puts the
        // element's centre at x 640 - 200 = 440.
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return rect;
    }

    UiImage& ImageAt(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
        RectTransform& rect = Element(name, parent, position, size);
        return rect.Object().AddComponent<UiImage>();
    }

    // Both pointers are set by SetUp and lead into its scene, so do not keep copies across
    // TearDown.
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::testing_ui
