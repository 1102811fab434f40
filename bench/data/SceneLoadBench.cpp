// Loading a large scene file: objects per second through the JSON loader and the type table.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneFile.h"
#include "engine/data/TypeRegistry.h"

using namespace engine;

namespace {

// The three component types cover the kinds of field the loader has to parse: numbers, a vector, a
// reference to another object, a string, a bool and a colour.
class Crate : public Component {
public:
    float Mass = 1;
    Vector3 Size;
    Ref<Transform> Anchor;
};
class Tag : public Component {
public:
    std::string Label;
    bool Glows = false;
};
class Hum : public Component {
public:
    int Pitch = 0;
    Color Tint;
};

// Ids follow the index, and parents and anchors point at an earlier object, except that o0 anchors
// to itself. For i = 1234 the position is (34, 0, 3), the parent o1230 and the anchor o617; every
// tenth object is a root.
std::string GeneratedScene(int objects) {
    std::ostringstream text;
    text << "{\"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        text << (i ? ",\n" : "") << "{\"id\": \"o" << i << "\", \"position\": [" << i % 100 << ", " << (i / 100) % 4 * 4
             << ", " << i / 400 << "], \"rotation\": [0, " << i % 360 << ", 0]"
             << (i % 10 ? ", \"parent\": \"o" + std::to_string(i - i % 10) + "\"" : "")
             << ", \"components\": [{\"type\": \"Crate\", \"Mass\": 2.5, \"Size\": [1, 2, 1], \"Anchor\": \"o"
             << (i / 2) << "\"}, {\"type\": \"Tag\", \"Label\": \"crate " << i
             << "\", \"Glows\": true}, {\"type\": \"Hum\", \"Pitch\": " << i << ", \"Tint\": \"#806040\"}]}";
    }
    text << "\n]}\n";
    return text.str();
}

void BM_LoadSceneOf10000Objects(benchmark::State& state) {
    // The names must match the keys GeneratedScene writes. The benchmark library may call this
    // function more than once, so registration can repeat.
    TypeRegistry::Register<Crate>("Crate")
        .Field("Mass", &Crate::Mass)
        .Field("Size", &Crate::Size)
        .Field("Anchor", &Crate::Anchor);
    TypeRegistry::Register<Tag>("Tag").Field("Label", &Tag::Label).Field("Glows", &Tag::Glows);
    TypeRegistry::Register<Hum>("Hum").Field("Pitch", &Hum::Pitch).Field("Tint", &Hum::Tint);
    const int objects = static_cast<int>(state.range(0));
    // Built before the timed loop, so generating the text is not measured.
    const std::string text = GeneratedScene(objects);
    for (auto _ : state) {
        // A fresh scene each pass keeps objects from piling up; its construction and destruction
        // are timed too.
        Scene scene("generated");
        if (!SceneFile::BuildScene(text, "generated.json", scene)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(scene.ObjectCount());
    }
    // Counting objects as items makes the reported rate objects per second.
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(BM_LoadSceneOf10000Objects)->Arg(10000)->Unit(benchmark::kMillisecond);
