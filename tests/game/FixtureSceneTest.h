#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "game/GameTypes.h"
#include "tests/game/GameTest.h"

namespace test {

// A game test that plays one of the small scenes of tests/fixtures/data/Scenes, loaded through
// the scene loader with the game's own templates and generated sounds behind it.
class FixtureSceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Resources::SetRoots(
            {std::string(NIGHTWARD_TEST_FIXTURES) + "/data", NIGHTWARD_ASSETS_DIR, NIGHTWARD_GENERATED_ASSETS_DIR});
        game::RegisterGameTypes();
        engine::SceneFile::ClearCache();
        engine::SceneFile::RegisterAll();
    }

    // Loads the scene and runs its first frame.
    static void Load(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        Frames(1);
    }

    // The object of that name, active or not; fails the case when there is none.
    static engine::SceneObject& Named(const std::string& name) {
        engine::SceneObject* found = nullptr;
        engine::SceneManager::ForEachObject([&](engine::SceneObject& object) {
            if (!found && !object.IsDestroyed() && object.Name() == name) found = &object;
        });
        if (found == nullptr) {
            ADD_FAILURE() << "no object named '" << name << "'";
            found = &engine::SceneManager::CreateObject("missing " + name);
        }
        return *found;
    }
    static bool Exists(const std::string& name) {
        bool found = false;
        engine::SceneManager::ForEachObject(
            [&](engine::SceneObject& object) { found = found || (!object.IsDestroyed() && object.Name() == name); });
        return found;
    }
    template <class T>
    static T& Get(const std::string& name) {
        T* component = Named(name).GetComponent<T>();
        if (component == nullptr) {
            ADD_FAILURE() << "'" << name << "' has no such component";
            component = &engine::SceneManager::CreateObject("missing").AddComponent<T>();
        }
        return *component;
    }
};

}  // namespace test
