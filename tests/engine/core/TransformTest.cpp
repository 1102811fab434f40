#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class Transforms : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResetForTests(); }
    void TearDown() override { Engine::ResetForTests(); }
};

}  // namespace

TEST_F(Transforms, ChildrenFollowParentsAndConvertPoints) {
    SceneObject& parent = SceneManager::CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    SceneObject& child = SceneManager::CreateObject("child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 2});
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), Vector3::Right());
    ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 2});
    ExpectNear(child.GetTransform().Right(), Vector3::Back());

    // Re-parenting keeps the world place by default.
    child.GetTransform().SetParent(nullptr);
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().LocalEulerAngles(), {0, 90, 0});

    // Rotating about the own right axis tilts forward down; about the world's up turns it.
    SceneObject& head = SceneManager::CreateObject("head");
    head.GetTransform().Rotate({10, 0, 0});
    EXPECT_LT(head.GetTransform().Forward().y, 0.0f);
    head.GetTransform().SetRotation(Quaternion::Identity());
    head.GetTransform().Rotate(Vector3::Up(), 90, Space::World);
    ExpectNear(head.GetTransform().Forward(), Vector3::Right());
}

TEST_F(Transforms, ActiveHierarchyWalkIsInOrderAndSkipsInactiveSubtrees) {
    SceneObject& root = SceneManager::CreateObject("root");
    SceneObject& a = SceneManager::CreateObject("a", &root.GetTransform());
    SceneManager::CreateObject("a1", &a.GetTransform());
    SceneObject& b = SceneManager::CreateObject("b", &root.GetTransform());
    SceneManager::CreateObject("b1", &b.GetTransform());
    SceneManager::CreateObject("c", &root.GetTransform());
    b.SetActive(false);
    std::vector<std::string> seen;
    root.GetTransform().ForEachActiveInHierarchy([&seen](Transform& t) { seen.push_back(t.Object().Name()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "a1", "c"}));
    EXPECT_EQ(root.GetTransform().Find("a/a1")->Object().Name(), "a1");
    EXPECT_FALSE(root.GetTransform().SetParent(&a.GetTransform())) << "a parent cycle is refused";
}

namespace {

// Notes where its object stands whenever it is switched on or off.
class PlaceRecorder : public Component {
public:
    std::vector<Vector3> seen;

protected:
    void OnEnabled() override { seen.push_back(GetTransform().Position()); }
    void OnDisabled() override { seen.push_back(GetTransform().Position()); }
};

}  // namespace

// A re-parent that keeps the world place and also switches the object on or off: the moments
// that run must already see the kept place, not the old local values under the new parent.
TEST_F(Transforms, ReparentingMomentsSeeTheKeptWorldPlace) {
    SceneObject& hidden = SceneManager::CreateObject("hidden");
    hidden.GetTransform().SetPosition({100, 0, 0});
    hidden.SetActive(false);
    SceneObject& item = SceneManager::CreateObject("item");
    item.GetTransform().SetPosition({1, 2, 3});
    auto& recorder = item.AddComponent<PlaceRecorder>();
    recorder.seen.clear();

    item.GetTransform().SetParent(&hidden.GetTransform());  // switched off
    item.GetTransform().SetParent(nullptr);                 // switched on again
    ASSERT_EQ(recorder.seen.size(), 2u);
    ExpectNear(recorder.seen[0], {1, 2, 3});
    ExpectNear(recorder.seen[1], {1, 2, 3});
    ExpectNear(item.GetTransform().Position(), {1, 2, 3});
}

// A move marks the subtree once and later moves skip it until something looks: what looks
// after any number of unseen moves must see the last one, and a watcher must hear of every
// move after it last took its list.
TEST_F(Transforms, MovesNobodyLookedAtStillReachEveryCacheAndWatcher) {
    Transform& body = SceneManager::CreateObject("body").GetTransform();
    Transform& arm = SceneManager::CreateObject("arm", &body).GetTransform();
    Transform& hand = SceneManager::CreateObject("hand", &arm).GetTransform();
    hand.WatchMoves(MoveWatcher::Renderers, true);
    hand.SetLocalPosition({0, 0, 1});
    std::vector<Transform*> moved;
    const auto handHandedOver = [&] {
        Transform::TakeMoved(MoveWatcher::Renderers, moved);
        return std::count(moved.begin(), moved.end(), &hand);
    };
    EXPECT_EQ(handHandedOver(), 1);

    // Three moves with no look between: one entry on the list, the last place everywhere.
    body.SetPosition({1, 0, 0});
    arm.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    body.SetPosition({2, 0, 0});
    EXPECT_EQ(handHandedOver(), 1);
    ExpectNear(hand.Position(), {3, 0, 0});
    ExpectNear(hand.LocalToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), {3, 0, 0});

    // A cache keyed on the version alone (as renderers keep their boxes) sees the next move.
    const std::uint64_t seen = hand.Version();
    body.SetPosition({5, 0, 0});
    EXPECT_NE(hand.Version(), seen);
    EXPECT_EQ(handHandedOver(), 1);
    EXPECT_EQ(handHandedOver(), 0);  // nothing moved since

    // Moved unseen, then a watch begins on a child and a new child joins: both hear the next move.
    body.SetPosition({6, 0, 0});
    Transform& thumb = SceneManager::CreateObject("thumb", &hand).GetTransform();
    arm.WatchMoves(MoveWatcher::Physics, true);
    body.SetPosition({7, 0, 0});
    Transform::TakeMoved(MoveWatcher::Physics, moved);
    EXPECT_EQ(std::count(moved.begin(), moved.end(), &arm), 1);
    ExpectNear(thumb.Position(), {8, 0, 0});
    ExpectNear(hand.Rotation() * Vector3::Forward(), Vector3::Right());
    arm.WatchMoves(MoveWatcher::Physics, false);
    hand.WatchMoves(MoveWatcher::Renderers, false);
}
