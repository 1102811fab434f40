/*
 * Checks how FloorRenderersController shows one of four floors at a time and which stair volumes
 * it leaves live. The controller gathers the renderers under each floor's parents, waits for
 * EventManager to announce the start floor, and from then on follows the volumes:
 * FloorRenderersTrigger::Activate leads to a change of drawn floor, a new set of live volumes, and
 * the events EnterFloor and LeaveFloor. The fixture keeps the renderers, floor roots and volumes
 * that its helpers share, so BuildHospital has to come before AddHospitalController. The instance
 * and the events are static, so cases that loop over set-ups reset the engine and EventManager
 * each time.
 */
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneFile.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/EventManager.h"
#include "game/rendering/FloorRenderersController.h"
#include "game/rendering/FloorRenderersTrigger.h"
#include "game/rendering/FloorTypes.h"
#include "tests/game/GameTest.h"

namespace {

using engine::MeshRenderer;
using engine::SceneManager;
using engine::SceneObject;
using game::FloorRenderersController;
using game::FloorRenderersTrigger;

// (FloorToEnable, FloorToDisable) of a volume.
using Way = std::pair<int, int>;
using Drawn = std::array<bool, 4>;

// Hears the controller's two static events in the order they come.
struct FloorEventRecorder {
    std::vector<std::string> heard;
    // The events are given this object's address, so a recorder has to stay where it was created;
    // a copy would not be subscribed.
    FloorEventRecorder() {
        FloorRenderersController::EnterFloor.Subscribe(this, &FloorEventRecorder::OnEnter);
        FloorRenderersController::LeaveFloor.Subscribe(this, &FloorEventRecorder::OnLeave);
    }
    // The events are static and outlive a recorder on the stack. Without this, the next crossing
    // would call into a recorder that is gone.
    ~FloorEventRecorder() {
        FloorRenderersController::EnterFloor.Unsubscribe(this, &FloorEventRecorder::OnEnter);
        FloorRenderersController::LeaveFloor.Unsubscribe(this, &FloorEventRecorder::OnLeave);
    }
    void OnEnter(int floor) { heard.push_back("enter " + std::to_string(floor)); }
    void OnLeave(int floor) { heard.push_back("leave " + std::to_string(floor)); }
};

// Four floors stacked on one stairwell: each floor a root with renderers below it (one a level
// deeper), and a pair of one-way volumes on every flight of stairs.
class FloorRenderersTest : public test::GameTest {
protected:
    // For each floor the wall's renderer, then the lamp's. The scene owns them; these are plain
    // pointers that end with the scene's objects.
    std::array<std::vector<MeshRenderer*>, 4> renderers;
    std::array<SceneObject*, 4> floorRoots{};
    // BuildHospital appends here but overwrites the two arrays above. A case that builds again
    // after an engine reset must clear this first, or it keeps pointers to volumes of the earlier
    // scene.
    std::vector<FloorRenderersTrigger*> triggers;

    // Each pair names the floor entered first and the floor left second, so {2, 3} is the volume
    // for walking down from 3 to 2. The default gives both directions on each of the three
    // flights.
    void BuildHospital(const std::vector<Way>& ways = {{2, 3}, {3, 2}, {1, 2}, {2, 1}, {0, 1}, {1, 0}}) {
        for (int floor = 0; floor < 4; ++floor) {
            SceneObject& root = SceneManager::CreateObject("floor_" + std::to_string(floor));
            SceneObject& wall = SceneManager::CreateObject("wall", &root.GetTransform());
            // The lamp hangs below the wall, not the root, so a controller that looked only at
            // direct children would miss it and DrawnFloors would report a half-drawn floor.
            SceneObject& lamp = SceneManager::CreateObject("lamp", &wall.GetTransform());
            renderers[floor] = {&wall.AddComponent<MeshRenderer>(), &lamp.AddComponent<MeshRenderer>()};
            floorRoots[floor] = &root;
        }
        for (const Way& way : ways) triggers.push_back(&AddTrigger(way));
    }

    static FloorRenderersTrigger& AddTrigger(Way way) {
        SceneObject& volume =
            SceneManager::CreateObject("stairs " + std::to_string(way.second) + " to " + std::to_string(way.first));
        auto& trigger = volume.AddComponent<FloorRenderersTrigger>();
        trigger.FloorToEnable = way.first;
        trigger.FloorToDisable = way.second;
        return trigger;
    }

    // A controller is created once its fields are set, as the scene loader does it.
    FloorRenderersController& AddController(std::vector<FloorRenderersController::FloorRenderers> data,
                                            const std::string& name = "floor controller") {
        SceneObject& object = SceneManager::CreateObject(name);
        // Keeps the controller from starting while its fields are still empty.
        object.SetActive(false);
        auto& controller = object.AddComponent<FloorRenderersController>();
        controller.FloorRenderersData = std::move(data);
        // The controller is given just the volumes that exist by now; one added to the fixture
        // later is unknown to it.
        for (FloorRenderersTrigger* trigger : triggers) controller.FloorTriggers.emplace_back(trigger);
        // Now the controller starts: it checks the number of floor entries, gathers the renderers
        // and switches the volumes off. Had the object been active from the start, it would have
        // found an empty list, which it refuses.
        object.SetActive(true);
        return controller;
    }

    FloorRenderersController& AddHospitalController(const std::string& name = "floor controller") {
        std::vector<FloorRenderersController::FloorRenderers> data(4);
        // The place in the list is the floor number, so entry 2 has to hold the root of floor 2.
        for (int floor = 0; floor < 4; ++floor) data[floor].RenderersParents = {&floorRoots[floor]->GetTransform()};
        return AddController(std::move(data), name);
    }

    // Whether each floor is drawn; a floor half on and half off fails the case.
    Drawn DrawnFloors() const {
        Drawn drawn{};
        for (int floor = 0; floor < 4; ++floor) {
            // BuildHospital must have run, since front() needs at least one renderer on the floor.
            const bool first = renderers[floor].front()->Enabled();
            for (const MeshRenderer* renderer : renderers[floor]) {
                EXPECT_EQ(renderer->Enabled(), first) << "floor " << floor << " is half drawn";
            }
            drawn[floor] = first;
        }
        return drawn;
    }

    // A set makes the comparison independent of the order of the volumes; two live volumes with
    // the same pair would count as one.
    std::set<Way> LiveWays() const {
        std::set<Way> live;
        for (const FloorRenderersTrigger* trigger : triggers) {
            if (trigger->Enabled()) live.insert({trigger->FloorToEnable, trigger->FloorToDisable});
        }
        return live;
    }

    // Returns the first volume with this pair. When there is none, the case is marked as failed
    // and the first volume is returned, just to have a reference to give back, so the list must
    // not be empty.
    FloorRenderersTrigger& TriggerFor(Way way) const {
        for (FloorRenderersTrigger* trigger : triggers) {
            if (trigger->FloorToEnable == way.first && trigger->FloorToDisable == way.second) return *trigger;
        }
        ADD_FAILURE() << "no volume " << way.second << " -> " << way.first;
        return *triggers.front();
    }
};

TEST_F(FloorRenderersTest, StartFloorDrawsOnlyThatFloorAndOpensOnlyItsWaysOut) {
    struct Case {
        int startFloor;
        Drawn drawn;
        std::set<Way> live;
    };
    // The live volumes are those whose second number is the start floor. For start floor 1 these
    // are {2, 1} and {0, 1}, the ways up and down from it; {1, 2} and {1, 0} lead into it and stay
    // dead.
    const std::vector<Case> cases = {
        {3, {false, false, false, true}, {{2, 3}}},          // a new game
        {1, {false, true, false, false}, {{2, 1}, {0, 1}}},  // after the first checkpoint
        {2, {false, false, true, false}, {{3, 2}, {1, 2}}},  // after the second and third
        {0, {true, false, false, false}, {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start floor " + std::to_string(c.startFloor));
        engine::ResetEngineForTests();
        // EventManager belongs to the game and has its own reset, called here next to the
        // engine's.
        game::EventManager::ResetForTests();
        triggers.clear();
        BuildHospital();
        AddHospitalController();
        FloorEventRecorder recorder;
        EXPECT_TRUE(LiveWays().empty()) << "every volume is dead until the start floor is known";

        game::EventManager::RaiseStartFloorDetected(c.startFloor);

        EXPECT_EQ(DrawnFloors(), c.drawn);
        EXPECT_EQ(LiveWays(), c.live);
        EXPECT_TRUE(recorder.heard.empty()) << "the start announces no floor change";
    }
}

TEST_F(FloorRenderersTest, CrossingsSwitchDrawingAndLiveWaysAndAnnounceEnterThenLeave) {
    BuildHospital();
    AddHospitalController();
    game::EventManager::RaiseStartFloorDetected(3);

    struct Step {
        Way crossed;
        std::vector<std::string> heard;
        Drawn drawn;
        std::set<Way> live;
    };
    // Each crossing opens the ways out of the new floor and closes the ways into it; it leaves
    // alone the volumes that name neither floor, so a way out of a floor left two crossings
    // ago stays live. That is harmless on one stairwell: such a volume lies beyond a floor whose
    // own live volume the player must cross first.
    const std::vector<Step> route = {
        {{2, 3}, {"enter 2", "leave 3"}, {false, false, true, false}, {{3, 2}, {1, 2}}},
        {{1, 2}, {"enter 1", "leave 2"}, {false, true, false, false}, {{3, 2}, {2, 1}, {0, 1}}},
        {{0, 1}, {"enter 0", "leave 1"}, {true, false, false, false}, {{3, 2}, {2, 1}, {1, 0}}},  // the morgue
        {{1, 0}, {"enter 1", "leave 0"}, {false, true, false, false}, {{3, 2}, {2, 1}, {0, 1}}},
        {{2, 1}, {"enter 2", "leave 1"}, {false, false, true, false}, {{3, 2}, {1, 2}, {0, 1}}},
    };
    // The entered floor decides which volumes change. The second step enters 1: {2, 1} and {0, 1}
    // lead out of it and open, {1, 2} leads into it and closes, and {3, 2} does not name floor 1,
    // so it stays live from the first step.
    for (const Step& step : route) {
        SCOPED_TRACE("crossing " + std::to_string(step.crossed.second) + " -> " + std::to_string(step.crossed.first));
        FloorRenderersTrigger& volume = TriggerFor(step.crossed);
        ASSERT_TRUE(volume.Enabled()) << "the player can only use a live volume";
        // A new recorder for each step, so `heard` holds the events of this crossing alone.
        FloorEventRecorder recorder;

        volume.Activate();

        EXPECT_EQ(recorder.heard, step.heard);
        EXPECT_EQ(DrawnFloors(), step.drawn);
        EXPECT_EQ(LiveWays(), step.live);
        EXPECT_FALSE(volume.Enabled()) << "the volume just used leads into the new floor";
    }
}

TEST_F(FloorRenderersTest, AVolumeNamingTheEnteredFloorTwiceEndsDead) {
    BuildHospital({{2, 2}, {3, 2}, {2, 3}});
    FloorRenderersController& controller = AddHospitalController();
    // The controller switched the volumes off when it started. Turning them all on makes each one
    // that is dead afterwards the work of UpdateTriggers.
    for (FloorRenderersTrigger* trigger : triggers) trigger->SetEnabled(true);

    // {2, 2} is both a way out of floor 2 and a way into it, and closing wins. {3, 2} only leads
    // out and stays live; {2, 3} only leads in and closes.
    controller.UpdateTriggers(2);

    EXPECT_EQ(LiveWays(), (std::set<Way>{{3, 2}}));
}

TEST_F(FloorRenderersTest, WrongNumberOfFloorEntriesLogsAndLeavesEverythingAsItIs) {
    // No entries, one too few and one too many: the count has to be exactly four.
    for (const std::size_t entries : {0u, 3u, 5u}) {
        SCOPED_TRACE(std::to_string(entries) + " entries");
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        engine::Log::ClearCaptured();
        triggers.clear();
        BuildHospital();
        std::vector<FloorRenderersController::FloorRenderers> data(entries);
        // There are only four floor roots, so with five entries the last one stays without
        // parents.
        for (std::size_t floor = 0; floor < entries && floor < 4; ++floor)
            data[floor].RenderersParents = {&floorRoots[floor]->GetTransform()};
        // Switched on before the controller exists, so finding them all dead afterwards shows that
        // it switches them off even when it refuses the data.
        for (FloorRenderersTrigger* trigger : triggers) trigger->SetEnabled(true);

        AddController(std::move(data));

        ASSERT_EQ(engine::Log::CapturedCount("Something is wrong with floor renderers data: LENGTH NOT EQUAL TO 4"), 1);
        for (const auto& line : engine::Log::Captured()) {
            if (line.text == "Something is wrong with floor renderers data: LENGTH NOT EQUAL TO 4") {
                EXPECT_EQ(line.level, engine::Log::Level::Info);
            }
        }
        EXPECT_TRUE(LiveWays().empty()) << "the volumes are still switched off";
        // After refused data, neither the start floor nor an enter event may hide a floor or open
        // a volume. The renderers start out enabled, so four times true means that nothing was
        // touched.
        game::EventManager::RaiseStartFloorDetected(3);
        FloorRenderersController::RaiseEnterOnFloor(2);
        EXPECT_EQ(DrawnFloors(), (Drawn{true, true, true, true}));
        EXPECT_TRUE(LiveWays().empty());
    }
}

TEST_F(FloorRenderersTest, CollectsEachRendererOnceAndSkipsInactiveObjects) {
    // Floor 1: parent "ward" and, inside it, a second parent "ward/bay"; a renderer switched off
    // in the level data is still the floor's; one under an inactive object is not.
    SceneObject& ward = SceneManager::CreateObject("ward");
    SceneObject& bay = SceneManager::CreateObject("bay", &ward.GetTransform());
    SceneObject& storage = SceneManager::CreateObject("storage", &ward.GetTransform());
    SceneObject& shelf = SceneManager::CreateObject("shelf", &storage.GetTransform());
    MeshRenderer& wardRenderer = ward.AddComponent<MeshRenderer>();
    MeshRenderer& bayRenderer = bay.AddComponent<MeshRenderer>();
    MeshRenderer& offRenderer = bay.AddComponent<MeshRenderer>();
    offRenderer.SetEnabled(false);
    MeshRenderer& shelfRenderer = shelf.AddComponent<MeshRenderer>();
    // Has to come before the controller is created, because the renderers are gathered at that
    // moment and the shelf's must not be among them.
    storage.SetActive(false);

    std::vector<FloorRenderersController::FloorRenderers> data(4);
    // The bay is reached twice, as a child of the ward and as a parent of its own, yet its
    // renderers may appear only once in the list.
    data[1].RenderersParents = {&ward.GetTransform(), &bay.GetTransform()};
    FloorRenderersController& controller = AddController(std::move(data));

    EXPECT_EQ(controller.RenderersOfFloor(1), (std::vector<MeshRenderer*>{&wardRenderer, &bayRenderer, &offRenderer}));

    controller.DisableFloor(1);
    EXPECT_FALSE(wardRenderer.Enabled());
    EXPECT_FALSE(bayRenderer.Enabled());
    // Enabled() is the renderer's own flag and does not depend on its object being active, so true
    // here means that DisableFloor left it alone.
    EXPECT_TRUE(shelfRenderer.Enabled()) << "it lay under an inactive object when the floors were collected";

    controller.EnableFloor(1);
    // The floor does not remember that this renderer was off in the beginning: enabling a floor
    // turns on each renderer gathered for it.
    EXPECT_TRUE(offRenderer.Enabled());

    // A renderer removed from the level afterwards is skipped, the rest still switch.
    SceneManager::Destroy(&bay);
    // The destroyed object is gone once a frame has passed, while the controller's list was made
    // earlier and still names its two renderers. DisableFloor has to pass over them and still
    // reach the ward's.
    Frames(1);
    controller.DisableFloor(1);
    EXPECT_FALSE(wardRenderer.Enabled());
}

TEST_F(FloorRenderersTest, BadFloorNumbersLogAndSwitchNothing) {
    // A single volume that leads from floor 3 to 9, a floor that does not exist.
    BuildHospital({{9, 3}});
    AddHospitalController();

    // The nearest numbers outside the valid range of 0 to 3, one on each side.
    for (const int floor : {4, -1}) {
        engine::Log::ClearCaptured();
        game::EventManager::RaiseStartFloorDetected(floor);
        EXPECT_EQ(engine::Log::CapturedCount("start floor " + std::to_string(floor) + " is not one of 0 to 3"), 1);
        EXPECT_EQ(DrawnFloors(), (Drawn{true, true, true, true})) << "better every floor than none";
    }

    game::EventManager::RaiseStartFloorDetected(3);
    FloorEventRecorder recorder;
    engine::Log::ClearCaptured();
    // The two halves of a crossing are independent. Enabling floor 9 only logs, but floor 3 is
    // still switched off, so nothing is drawn, and both events go out with the numbers the volume
    // holds.
    triggers.front()->Activate();
    EXPECT_EQ(engine::Log::CapturedCount("EnableFloor(9) names no floor"), 1);
    EXPECT_EQ(DrawnFloors(), (Drawn{false, false, false, false}));
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"enter 9", "leave 3"}));
}

TEST_F(FloorRenderersTest, DestroyedControllerHearsNothingAndVolumesDoNotReachIt) {
    BuildHospital();
    FloorRenderersController& controller = AddHospitalController();
    EXPECT_EQ(FloorRenderersController::Instance(), &controller);
    SceneManager::Destroy(&controller.Object());
    Frames(1);

    EXPECT_EQ(FloorRenderersController::Instance(), nullptr);
    // A subscription left behind by the controller would show up here. The recorder is created
    // further down because it would be counted as well.
    EXPECT_EQ(FloorRenderersController::EnterFloor.Count(), 0u);
    game::EventManager::RaiseStartFloorDetected(3);
    EXPECT_EQ(DrawnFloors(), (Drawn{true, true, true, true}));

    FloorEventRecorder recorder;
    // Without a controller the volume raises no event by itself; it only leaves a line in the log.
    TriggerFor({2, 3}).Activate();
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_TRUE(engine::Log::CapturedContains("no floor controller"));
}

TEST_F(FloorRenderersTest, SecondControllerRemovesItselfAndTheFirstKeepsWorking) {
    BuildHospital();
    FloorRenderersController& first = AddHospitalController("floor controller");
    // The opposite of LocalizatonManager, where the newest wins: here the first controller keeps
    // its place. The second logs at once, and its object is gone after the next frame.
    AddHospitalController("stray floor controller");
    EXPECT_TRUE(engine::Log::CapturedContains("already has the floors"));
    Frames(1);

    EXPECT_EQ(SceneManager::Find("stray floor controller"), nullptr);
    ASSERT_EQ(FloorRenderersController::Instance(), &first);
    game::EventManager::RaiseStartFloorDetected(3);
    // The stray controller was given the same floors and volumes, so this crossing shows that its
    // short life did not disturb the first one's hold on them.
    TriggerFor({2, 3}).Activate();
    EXPECT_EQ(DrawnFloors(), (Drawn{false, false, true, false}));
    EXPECT_EQ(LiveWays(), (std::set<Way>{{3, 2}, {1, 2}}));
}

TEST_F(FloorRenderersTest, LevelDataConfiguresTheControllerAndItsVolumes) {
    // The level text names its components by type, so the floor types have to be registered before
    // the scene is built.
    game::RegisterFloorTypes();
    // The controller refers to floors and volumes by id, and "down" and "up" stand after it in the
    // text. Loading therefore has to resolve references to objects that come later.
    const std::string text = R"({"objects": [
        {"id": "floor0", "components": [{"type": "MeshRenderer"}]},
        {"id": "floor1", "components": [{"type": "MeshRenderer"}]},
        {"id": "floor2", "components": [{"type": "MeshRenderer"}]},
        {"id": "floor3", "components": [{"type": "MeshRenderer"}]},
        {"id": "controller", "components": [{"type": "FloorRenderersController",
            "FloorRenderersData": [{"RenderersParents": ["floor0"]}, {"RenderersParents": ["floor1"]},
                                   {"RenderersParents": ["floor2"]}, {"RenderersParents": ["floor3"]}],
            "FloorTriggers": ["down", "up"]}]},
        {"id": "down", "layer": "FloorRenderersTrigger",
         "components": [{"type": "FloorRenderersTrigger", "FloorToEnable": 2, "FloorToDisable": 3}]},
        {"id": "up", "layer": "FloorRenderersTrigger",
         "components": [{"type": "FloorRenderersTrigger", "FloorToEnable": 3, "FloorToDisable": 2}]}]})";
    // The text is captured by value, so the registered builder holds its own copy and does not
    // depend on this function's variable.
    SceneManager::RegisterScene("floors", [text](engine::Scene& scene) {
        return engine::SceneFile::BuildScene(text, "floors.json", scene);
    });
    ASSERT_TRUE(SceneManager::LoadScene("floors"));
    engine::Scene& scene = SceneManager::ActiveScene();
    auto drawn = [&scene](const char* id) { return scene.FindById(id)->GetComponent<MeshRenderer>()->Enabled(); };
    auto* down = scene.FindById("down")->GetComponent<FloorRenderersTrigger>();
    auto* up = scene.FindById("up")->GetComponent<FloorRenderersTrigger>();

    game::EventManager::RaiseStartFloorDetected(3);
    // Floor 3 is the start, so "down", which leaves 3, is live, and "up", which leads into it, is
    // dead. The crossing below swaps the two and moves the drawing from floor 3 to floor 2.
    EXPECT_TRUE(down->Enabled());
    EXPECT_FALSE(up->Enabled());
    down->Activate();

    EXPECT_FALSE(drawn("floor0"));
    EXPECT_FALSE(drawn("floor1"));
    EXPECT_TRUE(drawn("floor2"));
    EXPECT_FALSE(drawn("floor3"));
    EXPECT_TRUE(up->Enabled());
    EXPECT_FALSE(down->Enabled());
}

}  // namespace
