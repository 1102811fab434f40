/*
 * Turns JSON clip text into an AnimationClip, or logs the reason and gives nullptr. LoadFile reads
 * the file and hands the text to Parse, which checks the syntax and passes the document to Read.
 * Read and its helpers throw Refusal at the first fault, so a half-filled clip never reaches the
 * caller. The helpers take a prefix that says which curve, key or event the message is about. The
 * latest key or event time is tracked along the way, because it becomes the length when the file
 * gives none.
 */
#include "engine/anim/AnimationClipLoader.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/Resources.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

using nlohmann::json;

// Why a clip file is refused; caught in Parse and logged there, once.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Keys are compared exactly, unlike the values that go through Lower, so "Wrap" is refused while
// "wrap": "LOOP" is fine. `where` must end in a space, because the message is joined straight onto
// it.
void RefuseUnknownKeys(const json& object, std::initializer_list<std::string_view> known, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (std::string_view key : known) found = found || it.key() == key;
        if (!found) throw Refusal(where + "has an unknown key \"" + it.key() + "\"");
    }
}

// Reads a double first so that a value such as 1e39 is refused before the narrowing, where it
// would not fit a float.
float Number(const json& value, const std::string& what) {
    if (!value.is_number()) throw Refusal(what + " must be a number");
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        throw Refusal(what + " is out of range");
    }
    return static_cast<float>(number);
}

float ReadTime(const json& value, const std::string& what) {
    const float time = Number(value, what);
    if (time < 0.0f) throw Refusal(what + " is negative");
    return time;
}

std::string Text(const json& value, const std::string& what) {
    if (!value.is_string()) throw Refusal(what + " must be a text");
    return value.get<std::string>();
}

// Matches in any letter case, but the message quotes the spelling found in the file.
WrapMode ReadWrap(const json& value) {
    const std::string name = Lower(Text(value, "\"wrap\""));
    if (name == "once") return WrapMode::Once;
    if (name == "loop") return WrapMode::Loop;
    if (name == "clamp") return WrapMode::Clamp;
    throw Refusal("\"wrap\" is \"" + value.get<std::string>() + "\", not one of Once, Loop, Clamp");
}

CurveProperty ReadProperty(const json& value, const std::string& where) {
    const std::string name = Lower(Text(value, where + "\"property\""));
    if (name == "position") return CurveProperty::Position;
    if (name == "rotation") return CurveProperty::Rotation;
    if (name == "scale") return CurveProperty::Scale;
    throw Refusal(where + "\"property\" is \"" + value.get<std::string>() + "\", not one of position, rotation, scale");
}

// `lastTime` is raised, never reset, so after several calls it holds the latest key time of all
// the curves read so far.
TransformCurve ReadCurve(const json& entry, const std::string& where, float& lastTime) {
    if (!entry.is_object()) throw Refusal(where + "must be an object");
    RefuseUnknownKeys(entry, {"path", "property", "keys", "blend"}, where);
    const std::string path = entry.contains("path") ? Text(entry["path"], where + "\"path\"") : std::string();
    if (!entry.contains("property")) throw Refusal(where + "has no \"property\"");
    const CurveProperty property = ReadProperty(entry["property"], where);
    // An empty list has to be refused here, because the first key is looked at next.
    if (!entry.contains("keys") || !entry["keys"].is_array() || entry["keys"].empty()) {
        throw Refusal(where + "needs \"keys\", a list of at least one key");
    }

    const json& keys = entry["keys"];
    // The first key settles the format of the whole curve. For a rotation, [0, 0, 90, 0] means
    // Euler keys and [0, 0, 0, 0, 1] means quaternion keys, and later keys must have the same
    // size. A first key that is not a list gives width 0 and is then refused as key 0 in the loop.
    const std::size_t width = keys[0].is_array() ? keys[0].size() : 0;
    const bool quaternionKeys = property == CurveProperty::Rotation && width == 5;
    const std::size_t expected = quaternionKeys ? 5 : 4;
    std::vector<VectorKey> vectorKeys;
    std::vector<RotationKey> rotationKeys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string what = where + "key " + std::to_string(i);
        const json& key = keys[i];
        if (!key.is_array() || key.size() != expected) {
            throw Refusal(what + " must be " +
                          (property != CurveProperty::Rotation ? std::string("[t, x, y, z]")
                           : quaternionKeys                    ? std::string("[t, x, y, z, w] like the first key")
                                                               : std::string("[t, x, y, z] like the first key")));
        }
        // With four-number keys n[4] stays unset; only the quaternion branch reads it.
        float n[5];
        n[0] = ReadTime(key[0], what + " time");
        for (std::size_t c = 1; c < expected; ++c) n[c] = Number(key[c], what);
        // Takes the maximum instead of the last key's time, so the order of the keys in the file
        // does not matter here.
        lastTime = std::max(lastTime, n[0]);
        if (quaternionKeys) {
            const Quaternion q{n[1], n[2], n[3], n[4]};
            // The limit is on the squared length, so it means a length under about 1e-6. A
            // quaternion need not be of unit length to pass: (0, 0, 0, 2) is accepted.
            if (Quaternion::Dot(q, q) < 1e-12f) throw Refusal(what + " is not a rotation (all zero)");
            rotationKeys.push_back({n[0], q});
        } else {
            vectorKeys.push_back({n[0], {n[1], n[2], n[3]}});
        }
    }

    RotationKeys blend = RotationKeys::QuaternionSlerp;
    if (entry.contains("blend")) {
        // Even "slerp", the default, is refused on Euler, position and scale curves.
        if (!quaternionKeys) throw Refusal(where + "\"blend\" applies to quaternion keys only");
        const std::string name = Lower(Text(entry["blend"], where + "\"blend\""));
        if (name == "nlerp") {
            blend = RotationKeys::QuaternionNlerp;
        } else if (name != "slerp") {
            throw Refusal(where + "\"blend\" is \"" + entry["blend"].get<std::string>() + "\", not slerp or nlerp");
        }
    }
    if (quaternionKeys) return TransformCurve(path, std::move(rotationKeys), blend);
    // Euler rotation keys take this way too, as vectors with the property Rotation.
    return TransformCurve(path, property, std::move(vectorKeys));
}

// The integer test must come before the general number test, which is true for integers as well.
// So 1 becomes an int and 1.0 a float, and the called method gets the type the file spells out.
Argument ReadArgument(const json& value, const std::string& what) {
    if (value.is_null()) return std::monostate{};
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) {
        const auto wide = value.get<long long>();
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
            throw Refusal(what + " is out of range");
        }
        return static_cast<int>(wide);
    }
    if (value.is_number()) return Number(value, what);
    if (value.is_string()) return value.get<std::string>();
    throw Refusal(what + " must be true, false, a number or a text");
}

std::shared_ptr<AnimationClip> Read(const json& document, const std::filesystem::path& origin) {
    if (!document.is_object()) throw Refusal("the file must hold one object {...}");
    RefuseUnknownKeys(document, {"name", "length", "wrap", "curves", "events"}, "the clip ");

    auto clip = std::make_shared<AnimationClip>();
    // "Animations/Attack.json" without a "name" gives "Attack".
    clip->SetName(document.contains("name") ? Text(document["name"], "\"name\"") : origin.stem().string());
    if (clip->Name().empty()) throw Refusal("\"name\" is empty");
    if (document.contains("wrap")) clip->SetWrap(ReadWrap(document["wrap"]));

    float lastTime = 0.0f;
    if (document.contains("curves")) {
        const json& curves = document["curves"];
        if (!curves.is_array()) throw Refusal("\"curves\" must be a list");
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const std::string where = "curve " + std::to_string(i) + " ";
            TransformCurve curve = ReadCurve(curves[i], where, lastTime);
            // AddCurve would silently replace the earlier curve, so a duplicate within one file is
            // caught before it gets there. A missing path equals "", so two such curves for one
            // property clash.
            for (const TransformCurve& earlier : clip->Curves()) {
                if (earlier.Path() == curve.Path() && earlier.Property() == curve.Property()) {
                    throw Refusal(where + "animates the same property of \"" + curve.Path() + "\" as an earlier curve");
                }
            }
            clip->AddCurve(std::move(curve));
        }
    }

    // Events wait here until the length is known, since the length may itself come from the last
    // of them.
    std::vector<AnimationEvent> events;
    if (document.contains("events")) {
        const json& list = document["events"];
        if (!list.is_array()) throw Refusal("\"events\" must be a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "event " + std::to_string(i) + " ";
            const json& entry = list[i];
            if (!entry.is_object()) throw Refusal(where + "must be an object");
            RefuseUnknownKeys(entry, {"time", "method", "argument"}, where);
            if (!entry.contains("time")) throw Refusal(where + "has no \"time\"");
            if (!entry.contains("method")) throw Refusal(where + "has no \"method\"");
            AnimationEvent event;
            event.Time = ReadTime(entry["time"], where + "\"time\"");
            event.FunctionName = Text(entry["method"], where + "\"method\"");
            if (event.FunctionName.empty()) throw Refusal(where + "\"method\" is empty");
            if (entry.contains("argument")) event.Argument = ReadArgument(entry["argument"], where + "\"argument\"");
            lastTime = std::max(lastTime, event.Time);
            events.push_back(std::move(event));
        }
    }

    if (document.contains("length")) {
        const float length = Number(document["length"], "\"length\"");
        // Number has already ruled out NaN, but a value like 1e-60 becomes 0 as a float and is
        // stopped here.
        if (!(length > 0.0f)) throw Refusal("\"length\" must be more than 0");
        clip->SetLength(length);
    } else {
        // Keys up to 1.0 and an event at 1.2 give a length of 1.2. A single pose at time 0 gives
        // nothing to go by, so such a clip must state its length.
        if (!(lastTime > 0.0f))
            throw Refusal("there is no \"length\" and no key or event after time 0 to take it from");
        clip->SetLength(lastTime);
    }
    for (AnimationEvent& event : events) {
        // An event exactly at the end is allowed. Keys are not checked against the length, and a
        // length taken from lastTime cannot fail this test.
        if (event.Time > clip->Length()) {
            std::ostringstream message;
            message << "the event \"" << event.FunctionName << "\" at " << event.Time
                    << " s lies past the clip's length " << clip->Length() << " s";
            throw Refusal(message.str());
        }
        clip->AddEvent(std::move(event));
    }
    return clip;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClipLoader::Parse(std::string_view text, const std::filesystem::path& origin) {
    std::string whereItFails;
    const std::optional<json> document = ParseJsonText(text, whereItFails);
    if (!document) {
        Log::Error("Animation clip \"" + origin.string() + "\" is not valid JSON at " + whereItFails);
        return nullptr;
    }
    // Refusal carries this loader's own messages and json::exception those of the JSON library.
    // Both end in nullptr; other exceptions, such as a failed allocation, pass on to the caller.
    try {
        return Read(*document, origin);
    } catch (const Refusal& refusal) {
        Log::Error("Animation clip \"" + origin.string() + "\" refused: " + refusal.what());
    } catch (const json::exception& failure) {
        Log::Error("Animation clip \"" + origin.string() + "\" refused: " + failure.what());
    }
    return nullptr;
}

std::shared_ptr<AnimationClip> AnimationClipLoader::LoadFile(const std::filesystem::path& file) {
    std::string failure;
    const std::optional<std::string> content = FileSystem::ReadFile(file, &failure);
    if (!content) {
        // An empty `failure` is taken to mean that the file does not exist; otherwise it holds the
        // reason.
        Log::Error("Animation clip \"" + file.string() + "\" could not be read" +
                   (failure.empty() ? std::string(": no such file") : ": " + failure));
        return nullptr;
    }
    return Parse(*content, file);
}

void AnimationClipLoader::Register() {
    Resources::RegisterLoader<AnimationClip>({".json"},
                                             [](const std::filesystem::path& file) { return LoadFile(file); });
}

}  // namespace engine
