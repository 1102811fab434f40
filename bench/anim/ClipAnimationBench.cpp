#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/ClipAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

// A creature with a body and `bones` limbs under it ("Body/Bone3"), each limb with position,
// rotation and scale curves of eight keys in both clips: the cost of one frame of playback,
// alone and while two clips blend.
void Setup(int bones, ClipAnimation*& animation) {
    Engine::ResetForTests();
    SceneObject& root = SceneManager::CreateObject("creature");
    animation = &root.AddComponent<ClipAnimation>();
    animation->PlayAutomatically = false;
    Transform* body = &SceneManager::CreateObject("Body", &root.GetTransform()).GetTransform();
    auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, WrapMode::Loop);
    auto attack = std::make_shared<AnimationClip>("Attack", 2.0f, WrapMode::Loop);
    for (int i = 0; i < bones; ++i) {
        const std::string name = "Bone" + std::to_string(i);
        SceneManager::CreateObject(name, body);
        const std::string path = "Body/" + name;
        for (AnimationClip* clip : {walk.get(), attack.get()}) {
            std::vector<VectorKey> keys;
            std::vector<RotationKey> turns;
            for (int k = 0; k < 8; ++k) {
                const float t = clip->Length() * static_cast<float>(k) / 7.0f;
                keys.push_back({t, {static_cast<float>(k), 0.1f * static_cast<float>(i), 0}});
                turns.push_back({t, Quaternion::Euler(0, 10.0f * static_cast<float>(k), 0)});
            }
            clip->AddCurve(TransformCurve(path, CurveProperty::Position, keys));
            clip->AddCurve(TransformCurve(path, CurveProperty::Scale, keys));
            clip->AddCurve(TransformCurve(path, turns));
        }
    }
    animation->AddClip(walk);
    animation->AddClip(attack);
}

void BM_PlayOneClip(benchmark::State& state) {
    ClipAnimation* animation = nullptr;
    Setup(static_cast<int>(state.range(0)), animation);
    animation->Play("Walk");
    for (auto _ : state) animation->Advance(1.0f / 60.0f);
    Engine::ResetForTests();
}
BENCHMARK(BM_PlayOneClip)->Arg(1)->Arg(20);

void BM_CrossFadeTwoClips(benchmark::State& state) {
    ClipAnimation* animation = nullptr;
    Setup(static_cast<int>(state.range(0)), animation);
    animation->Play("Walk");
    // A fade that never ends keeps both clips in the blend.
    animation->CrossFade("Attack", 1e9f);
    for (auto _ : state) animation->Advance(1.0f / 60.0f);
    Engine::ResetForTests();
}
BENCHMARK(BM_CrossFadeTwoClips)->Arg(1)->Arg(20);

}  // namespace
}  // namespace engine
