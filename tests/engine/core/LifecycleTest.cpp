#include <gtest/gtest.h>

#include <utility>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace engine;
using test::Probe;
using Journal = std::vector<std::string>;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResetForTests(); }
    void TearDown() override { Engine::ResetForTests(); }
    Journal journal;
};

// Records the frame phases that a sequence resumes in.
class SequenceProbe : public Probe {
public:
    using Probe::Probe;
    Sequence Watch() {
        while (true) {
            co_await NextFrame();
            journal->push_back(name + ":resumed");
            co_await EndOfFrame();
            journal->push_back(name + ":end-of-frame");
        }
    }

protected:
    void OnFirstFrame() override {
        Probe::OnFirstFrame();
        StartSequence(Watch());
    }
};

}  // namespace

TEST_F(Lifecycle, SceneLoadCreatesAndEnablesEverythingBeforeAnyFirstFrame) {
    SceneManager::RegisterScene("ward", [this](Scene& scene) {
        scene.CreateObject("a").AddComponent<Probe>(journal, "a");
        SceneObject& b = scene.CreateObject("b");
        b.AddComponent<Probe>(journal, "b");
        SceneObject& hidden = scene.CreateObject("hidden");
        hidden.SetActive(false);
        hidden.AddComponent<Probe>(journal, "hidden");
        return true;
    });
    ASSERT_TRUE(SceneManager::LoadScene("ward"));
    EXPECT_EQ(journal, (Journal{"a:created", "a:enabled", "b:created", "b:enabled"}));

    journal.clear();
    Engine::RunFrame(0.02f);
    // The first frame: no physics step for components that have not had their first frame.
    EXPECT_EQ(journal, (Journal{"a:first", "b:first", "a:frame", "b:frame", "a:after", "b:after"}));

    // The inactive object's component is created the first time it becomes active.
    journal.clear();
    SceneObject* hidden = SceneManager::ActiveScene().FindByName("hidden");
    ASSERT_NE(hidden, nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(journal, (Journal{"hidden:created", "hidden:enabled"}));
}

TEST_F(Lifecycle, FrameRunsItsPhasesInOrder) {
    SceneObject& object = SceneManager::CreateObject("probe");
    object.AddComponent<SequenceProbe>(journal, "p");
    Engine::RunFrame(0.02f);  // first frame: starts the sequence, which waits for the next frame
    journal.clear();
    Engine::RunFrame(0.02f);
    EXPECT_EQ(journal, (Journal{"p:physics", "p:frame", "p:resumed", "p:after", "p:end-of-frame"}));

    // A long frame runs several physics steps, capped.
    journal.clear();
    Engine::RunFrame(0.07f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:physics"), 3);
    journal.clear();
    Engine::RunFrame(5.0f);  // a stall counts as a third of a second
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:physics"), Time::MAX_PHYSICS_STEPS_PER_FRAME);

    // At 3 frames a second physics keeps up with the clock: 3 s of frames, 150 steps.
    journal.clear();
    for (int frame = 0; frame < 9; ++frame) Engine::RunFrame(1.0f / 3.0f);
    EXPECT_NEAR(static_cast<double>(std::count(journal.begin(), journal.end(), "p:physics")), 150.0, 1.0);
}

namespace {

// Systems for a table of their own: each notes the calls it receives, as "name:moment".
Journal* systemJournal = nullptr;
class SystemProbe : public EngineSystem {
public:
    explicit SystemProbe(const char* probeName) : name(probeName) {}
    void OnFrameStart(float) override { Note("start"); }
    void OnPhysicsSolve(float) override { Note("solve"); }
    void OnFrameEnd(float) override { Note("end"); }
    void OnReset() override { Note("reset"); }

private:
    void Note(const char* moment) const {
        if (systemJournal) systemJournal->push_back(std::string(name) + ":" + moment);
    }
    const char* name;
};
SystemProbe events("events"), solver("solver"), canvas("canvas");
constexpr EngineSystemEntry PROBE_TABLE[] = {
    {.name = "events", .system = []() -> EngineSystem& { return events; }, .frameStart = true},
    {.name = "solver", .system = []() -> EngineSystem& { return solver; }, .physicsSolve = true},
    {.name = "canvas", .system = []() -> EngineSystem& { return canvas; }, .frameStart = true, .frameEnd = true},
};

}  // namespace

// Every system is called only at the moments its row names, in the table's order, around the
// components' work: the frame's start before the physics step, the solver after the
// components' physics work, the end after the deferred destroys.
TEST_F(Lifecycle, SystemsRunAtTheirTableMomentsInTheTablesOrder) {
    systemJournal = &journal;
    Engine::StartSystems(PROBE_TABLE);
    Engine::StartSystems(PROBE_TABLE);  // a second start changes nothing
    SceneManager::CreateObject("probe").AddComponent<Probe>(journal, "p");
    SceneObject& gone = SceneManager::CreateObject("gone");
    Engine::RunFrame(0.02f);
    gone.AddComponent<Probe>(journal, "gone");
    SceneManager::Destroy(&gone);
    journal.clear();

    Engine::RunFrame(0.02f);
    EXPECT_EQ(journal, (Journal{"events:start", "canvas:start", "p:physics", "solver:solve", "p:frame", "p:after",
                                "gone:disabled", "gone:destroyed", "canvas:end"}));
    journal.clear();
    Engine::ResetForTests();
    EXPECT_EQ(journal, (Journal{"p:disabled", "p:destroyed", "events:reset", "solver:reset", "canvas:reset"}));

    Engine::StartSystems({});
    systemJournal = nullptr;
}

TEST_F(Lifecycle, DestroyRunsAtTheEndOfTheFrameOrAfterADelay) {
    SceneObject& parent = SceneManager::CreateObject("parent");
    parent.AddComponent<Probe>(journal, "parent");
    SceneObject& child = SceneManager::CreateObject("child", &parent.GetTransform());
    child.AddComponent<Probe>(journal, "child");
    SceneObject& later = SceneManager::CreateObject("later");
    later.AddComponent<Probe>(journal, "later");
    Engine::RunFrame(0.02f);
    journal.clear();

    SceneManager::Destroy(&parent);
    SceneManager::Destroy(&later, 0.1f);
    // The object is still there, but no longer found, until the end of the frame.
    EXPECT_TRUE(child.IsDestroyed());
    EXPECT_EQ(child.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(SceneManager::Find("parent"), nullptr);
    Engine::RunFrame(0.02f);
    // Once asked to go, the parent and child get no more frame work, only their closing moments.
    EXPECT_EQ(journal, (Journal{"later:physics", "later:frame", "later:after", "parent:disabled", "parent:destroyed",
                                "child:disabled", "child:destroyed"}));
    EXPECT_EQ(SceneManager::Find("parent"), nullptr);
    EXPECT_EQ(SceneManager::Find("child"), nullptr);

    for (int frame = 0; frame < 3; ++frame) Engine::RunFrame(0.02f);
    EXPECT_NE(SceneManager::Find("later"), nullptr);
    Engine::RunFrame(0.02f);  // 0.1 s after the request
    EXPECT_EQ(SceneManager::Find("later"), nullptr);
    EXPECT_EQ(journal.back(), "later:destroyed");
}

TEST_F(Lifecycle, TemplatesAreCreatedAndEnabledAtOnce) {
    SceneManager::RegisterTemplate("Lamp", [this](Scene& scene, Transform* parent) {
        SceneObject& root = scene.CreateObject("Lamp", parent);
        root.AddComponent<Probe>(journal, "lamp");
        SceneObject& bulb = scene.CreateObject("Bulb", &root.GetTransform());
        bulb.AddComponent<Probe>(journal, "bulb");
        // Built objects run nothing until the whole template is there.
        EXPECT_TRUE(journal.empty());
        return &root;
    });
    SceneObject* lamp = SceneManager::Instantiate("Lamp", {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(journal, (Journal{"lamp:created", "lamp:enabled", "bulb:created", "bulb:enabled"}));
    EXPECT_EQ(lamp->GetTransform().Position(), (Vector3{1, 2, 3}));
    EXPECT_NE(lamp->GetTransform().Find("Bulb"), nullptr);

    Log::StartCapture();
    EXPECT_EQ(SceneManager::Instantiate("Missing"), nullptr);
    EXPECT_TRUE(Log::CapturedContains("no template named 'Missing'"));
    Log::StopCapture();
}

TEST_F(Lifecycle, DisablingAndDeactivatingPairTheirMoments) {
    SceneObject& parent = SceneManager::CreateObject("parent");
    SceneObject& child = SceneManager::CreateObject("child", &parent.GetTransform());
    Probe& probe = child.AddComponent<Probe>(journal, "c");
    journal.clear();
    parent.SetActive(false);
    parent.SetActive(false);
    probe.SetEnabled(false);
    parent.SetActive(true);  // the component stays disabled
    probe.SetEnabled(true);
    EXPECT_EQ(journal, (Journal{"c:disabled", "c:enabled"}));
    EXPECT_FALSE(child.GetTransform().SetParent(&child.GetTransform()));
}

TEST_F(Lifecycle, ObjectsKeptAcrossLoadsSurviveASceneSwitch) {
    SceneManager::RegisterScene("one", [this](Scene& scene) {
        scene.CreateObject("manager").AddComponent<Probe>(journal, "manager");
        scene.CreateObject("prop").AddComponent<Probe>(journal, "prop");
        return true;
    });
    SceneManager::RegisterScene("two", [](Scene& scene) {
        scene.CreateObject("door");
        return true;
    });
    SceneManager::RegisterScene("broken", [](Scene&) { return false; });
    ASSERT_TRUE(SceneManager::LoadScene("one"));
    SceneManager::KeepAcrossLoads(*SceneManager::Find("manager"));
    journal.clear();

    Log::StartCapture();
    EXPECT_FALSE(SceneManager::LoadScene("broken"));
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
    Log::StopCapture();
    EXPECT_NE(SceneManager::Find("prop"), nullptr);

    ASSERT_TRUE(SceneManager::LoadScene("two"));
    EXPECT_EQ(journal, (Journal{"prop:disabled", "prop:destroyed"}));
    EXPECT_NE(SceneManager::Find("manager"), nullptr);
    EXPECT_NE(SceneManager::Find("door"), nullptr);
    EXPECT_EQ(SceneManager::Find("prop"), nullptr);
}

TEST_F(Lifecycle, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    SceneManager::RegisterScene("hospital", [](Scene& scene) {
        scene.CreateObject("lobby");
        return true;
    });
    auto load = SceneManager::LoadSceneAsync("hospital");
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress, 0.0f);
    for (int frame = 0; frame < 3; ++frame) Engine::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(SceneManager::Find("lobby"), nullptr);
    load->allowSceneActivation = true;
    Engine::RunFrame(0.02f);
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_NE(SceneManager::Find("lobby"), nullptr);

    auto missing = SceneManager::LoadSceneAsync("nowhere");
    EXPECT_TRUE(missing->isDone);
    EXPECT_TRUE(missing->failed);
}

// A load asked for while another is pending replaces it; the first ends, so nothing waits on it
// for ever, and only the second scene opens.
TEST_F(Lifecycle, ASecondAsyncLoadEndsThePendingOne) {
    for (const char* name : {"menu", "hospital"}) {
        SceneManager::RegisterScene(name, [name](Scene& scene) {
            scene.CreateObject(std::string(name) + " root");
            return true;
        });
    }
    Log::StartCapture();
    auto first = SceneManager::LoadSceneAsync("menu");
    first->allowSceneActivation = false;
    Engine::RunFrame(0.02f);
    ASSERT_FLOAT_EQ(first->progress, 0.9f);

    auto second = SceneManager::LoadSceneAsync("hospital");
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(first->failed);
    EXPECT_TRUE(Log::CapturedContains("loading 'menu' gave way to 'hospital'"));
    for (int frame = 0; frame < 3; ++frame) Engine::RunFrame(0.02f);
    EXPECT_TRUE(second->isDone);
    EXPECT_FALSE(second->failed);
    EXPECT_NE(SceneManager::Find("hospital root"), nullptr);
    EXPECT_EQ(SceneManager::Find("menu root"), nullptr);
    Log::StopCapture();
}

TEST_F(Lifecycle, FindsComponentsByTypeOnActiveObjects) {
    SceneObject& a = SceneManager::CreateObject("a");
    Probe& first = a.AddComponent<Probe>(journal, "first");
    SceneObject& b = SceneManager::CreateObject("b");
    b.AddComponent<Probe>(journal, "second");
    EXPECT_EQ(SceneManager::FindObjectOfType<Probe>(), &first);
    a.SetActive(false);
    ASSERT_NE(SceneManager::FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(SceneManager::FindObjectOfType<Probe>()->name, "second");
    EXPECT_EQ(SceneManager::FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(b.GetComponentInParent<Probe>()->name, "second");

    // Searches asked again and again follow what is made, destroyed and reset in between.
    const auto names = [] {
        std::vector<std::string> found;
        for (const Probe* probe : SceneManager::FindObjectsOfType<Probe>()) found.push_back(probe->name);
        return found;
    };
    a.SetActive(true);
    SceneManager::CreateObject("c").AddComponent<Probe>(journal, "third");
    EXPECT_EQ(names(), (Journal{"first", "second", "third"}));
    SceneManager::Destroy(&b);
    Engine::RunFrame(0.02f);
    SceneManager::CreateObject("d").AddComponent<Probe>(journal, "fourth");
    EXPECT_EQ(names(), (Journal{"first", "third", "fourth"}));
    Engine::ResetForTests();
    EXPECT_EQ(names(), Journal{});
    SceneManager::CreateObject("e").AddComponent<Probe>(journal, "fifth");
    EXPECT_EQ(names(), (Journal{"fifth"}));
}

TEST_F(Lifecycle, SearchesByTypeFollowDestroysBeforeAndAfterWhatTheyHaveSeen) {
    // Probes among other components; each search is checked against a walk of every probe.
    std::vector<SceneObject*> objects;
    auto make = [&](const std::string& name) {
        SceneObject& object = SceneManager::CreateObject(name);
        object.AddComponent<Component>();
        object.AddComponent<Probe>(journal, name);
        objects.push_back(&object);
    };
    auto names = [] {
        std::vector<std::string> found;
        for (const Probe* probe : SceneManager::FindObjectsOfType<Probe>()) found.push_back(probe->name);
        return found;
    };
    for (int i = 0; i < 6; ++i) make("p" + std::to_string(i));
    EXPECT_EQ(names(), (Journal{"p0", "p1", "p2", "p3", "p4", "p5"}));
    // Two seen ones go, then one made after the last search goes with another seen one.
    SceneManager::Destroy(objects[1]);
    SceneManager::Destroy(objects[3]);
    Engine::RunFrame(0.02f);
    make("p6");
    make("p7");
    SceneManager::Destroy(objects[6]);
    SceneManager::Destroy(objects[0]);
    Engine::RunFrame(0.02f);
    EXPECT_EQ(names(), (Journal{"p2", "p4", "p5", "p7"}));
    // A destroy in every frame, searched each time.
    for (std::size_t gone : {2u, 7u, 4u}) {
        SceneManager::Destroy(objects[gone]);
        Engine::RunFrame(0.02f);
        make("q" + std::to_string(gone));
        names();
    }
    EXPECT_EQ(names(), (Journal{"p5", "q2", "q7", "q4"}));
}

TEST_F(Lifecycle, FindByIdAskedAgainFollowsWhatChangesInBetween) {
    Scene& scene = SceneManager::ActiveScene();
    SceneObject& first = SceneManager::CreateObject("first");
    first.SetId("door");
    SceneObject& second = SceneManager::CreateObject("second");
    second.SetId("door");
    EXPECT_EQ(scene.FindById("door"), &first);
    EXPECT_EQ(scene.FindById("door"), &first);  // remembered, and still right
    EXPECT_EQ(scene.FindById("lamp"), nullptr);

    // Destroyed (at once and once gone from the list), renamed, or made anew.
    SceneManager::Destroy(&first);
    EXPECT_EQ(scene.FindById("door"), &second) << "asked for destroy";
    Engine::RunFrame(0.02f);
    EXPECT_EQ(scene.FindById("door"), &second) << "destroyed";
    second.SetId("old door");
    EXPECT_EQ(scene.FindById("door"), nullptr) << "its id changed";
    SceneObject& third = SceneManager::CreateObject("third");
    third.SetId("door");
    EXPECT_EQ(scene.FindById("door"), &third) << "a new object with the id";
    second.SetId("door");
    EXPECT_EQ(scene.FindById("door"), &second) << "the earlier object has the id again";
    SceneManager::Destroy(&second);
    Engine::RunFrame(0.02f);
    EXPECT_EQ(scene.FindById("door"), &third);
}

namespace {

// Moves itself into the kept-across-loads scene as soon as it is created, as managers do.
class Keeper : public Probe {
public:
    using Probe::Probe;

protected:
    void OnCreated() override {
        Probe::OnCreated();
        SceneManager::KeepAcrossLoads(Object());
    }
};

}  // namespace

TEST_F(Lifecycle, AnObjectThatMovesItselfAcrossLoadsWhileTheSceneStartsLeavesTheOthersStarting) {
    SceneManager::RegisterScene("boot", [this](Scene& scene) {
        scene.CreateObject("first").AddComponent<Probe>(journal, "first");
        scene.CreateObject("manager").AddComponent<Keeper>(journal, "manager");
        scene.CreateObject("last").AddComponent<Probe>(journal, "last");
        return true;
    });
    ASSERT_TRUE(SceneManager::LoadScene("boot"));
    EXPECT_EQ(journal, (Journal{"first:created", "first:enabled", "manager:created", "manager:enabled", "last:created",
                                "last:enabled"}));
    EXPECT_EQ(SceneManager::Find("manager")->OwnerScene(), &SceneManager::PersistentScene());
}

namespace {

// Asks for another scene as soon as it is created, as a boot scene that has nothing to wait for.
class Forwarder : public Probe {
public:
    Forwarder(Journal& shared, std::string probeName, std::string nextScene)
        : Probe(shared, std::move(probeName)), next(std::move(nextScene)) {}

protected:
    void OnCreated() override {
        Probe::OnCreated();
        SceneManager::LoadScene(next);
    }

private:
    std::string next;
};

// Asks for a scene from its every-frame work.
class Loader : public Component {
public:
    explicit Loader(std::string wanted) : scene(std::move(wanted)) {}

protected:
    void OnFrame() override {
        if (!scene.empty()) SceneManager::LoadScene(std::exchange(scene, {}));
    }

private:
    std::string scene;
};

}  // namespace

// A scene change asked for while a scene starts must neither pull the starting scene away under
// the engine's feet nor be forgotten: the starting scene finishes starting, and the change
// follows at the end of the next frame.
TEST_F(Lifecycle, ASceneChangeAskedForWhileASceneStartsFollowsIt) {
    for (const bool insideFrame : {false, true}) {
        SCOPED_TRACE(insideFrame ? "started at the end of a frame" : "started between frames");
        Engine::ResetForTests();
        journal.clear();
        SceneManager::RegisterScene("boot", [this](Scene& scene) {
            scene.CreateObject("init").AddComponent<Forwarder>(journal, "init", "menu");
            scene.CreateObject("after").AddComponent<Probe>(journal, "after");
            return true;
        });
        SceneManager::RegisterScene("menu", [](Scene& scene) {
            scene.CreateObject("menu");
            return true;
        });
        if (insideFrame) {
            SceneManager::CreateObject("loader").AddComponent<Loader>("boot");
            Engine::RunFrame(0.02f);
        } else {
            ASSERT_TRUE(SceneManager::LoadScene("boot"));
        }
        EXPECT_EQ(SceneManager::ActiveScene().Name(), "boot");
        EXPECT_EQ(journal, (Journal{"init:created", "init:enabled", "after:created", "after:enabled"}));

        Engine::RunFrame(0.02f);
        EXPECT_EQ(SceneManager::ActiveScene().Name(), "menu");
        EXPECT_NE(SceneManager::Find("menu"), nullptr);
        EXPECT_EQ(SceneManager::Find("after"), nullptr);
    }
}

namespace {

// In its frame, switches other components on or off, or adds one.
class Switcher : public Probe {
public:
    using Probe::Probe;
    std::vector<std::pair<Component*, bool>> switches;
    bool addOne = false;

protected:
    void OnFrame() override {
        Probe::OnFrame();
        for (auto [target, on] : switches) target->SetEnabled(on);
        switches.clear();
        if (addOne) Object().AddComponent<Probe>(*journal, "added");
        addOne = false;
    }
};

// Has no work of its own in a frame: the default moments.
class Quiet : public Component {};

}  // namespace

TEST_F(Lifecycle, AComponentSwitchedOnDuringTheFrameRunsIfItsTurnHasNotPassed) {
    SceneObject& object = SceneManager::CreateObject("o");
    Probe& early = object.AddComponent<Probe>(journal, "early");
    Switcher& switcher = object.AddComponent<Switcher>(journal, "switcher");
    Probe& late = object.AddComponent<Probe>(journal, "late");
    object.AddComponent<Quiet>();
    Engine::RunFrame(0.02f);
    early.SetEnabled(false);
    late.SetEnabled(false);
    Engine::RunFrame(0.02f);

    // The later one gets its frame at once; the earlier one's turn has gone; the added one
    // waits for its first frame.
    switcher.switches = {{&early, true}, {&late, true}};
    switcher.addOne = true;
    journal.clear();
    Engine::RunFrame(0.02f);
    const auto framesOf = [this](const std::string& name) {
        return std::count(journal.begin(), journal.end(), name + ":frame");
    };
    EXPECT_EQ(framesOf("early"), 0);
    EXPECT_EQ(framesOf("late"), 1);
    EXPECT_EQ(framesOf("added"), 0);

    // Switched off and on again in one frame by a component before it: it still runs once.
    // One switched off after its turn has had it.
    switcher.switches = {{&late, false}, {&late, true}, {&early, false}};
    journal.clear();
    Engine::RunFrame(0.02f);
    EXPECT_EQ(framesOf("late"), 1);
    EXPECT_EQ(framesOf("early"), 1);
    EXPECT_EQ(framesOf("added"), 1);
}
