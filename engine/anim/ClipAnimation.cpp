/*
 * Plays clips on an object and its children, blending them while they cross-fade. Play, CrossFade
 * and Stop edit a list of states, one per playing clip, with its clock, weight and fade. Each
 * frame Advance moves fades and clocks, gathers the current clip's passed events, writes the pose,
 * drops finished states and calls the events last. A serial marks one run of a clip, so Dispatch
 * can tell when a called method has changed the playback. Channels, one per path and property,
 * keep their target and rest value between frames.
 */
#include "engine/anim/ClipAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/MathUtil.h"

namespace engine {

namespace {

// A looping clip far shorter than a frame would otherwise call its events thousands of times in
// one frame; past this many passes in one step only the latest passes fire.
constexpr std::int64_t MAX_PASSES_PER_STEP = 64;

// A looping clip of length 0 counts as not looping, which keeps the divisions by the length away
// from zero.
bool Loops(const AnimationClip& clip) { return clip.Wrap() == WrapMode::Loop && clip.Length() > 0.0f; }

// Seconds into the clip at which to sample a state that has run `time` seconds.
float ClipTime(const AnimationClip& clip, double time) {
    // With length 2 and time 5 a looping clip is sampled at 1, the others at 2. At exactly time 2
    // the looping clip is already back at 0.
    if (Loops(clip)) return static_cast<float>(std::fmod(time, static_cast<double>(clip.Length())));
    return static_cast<float>(std::min(time, static_cast<double>(clip.Length())));
}

}  // namespace

// The list is searched before the single Clip, so on equal names the entry in Clips wins.
std::shared_ptr<AnimationClip> ClipAnimation::GetClip(std::string_view name) const {
    for (const auto& clip : Clips) {
        if (clip && clip->Name() == name) return clip;
    }
    if (Clip && Clip->Name() == name) return Clip;
    return nullptr;
}

// Replaces an entry of the same name in the list only. A state already playing the old clip holds
// its own reference and goes on with it.
void ClipAnimation::AddClip(std::shared_ptr<AnimationClip> clip) {
    if (!clip) return;
    for (auto& existing : Clips) {
        if (existing && existing->Name() == clip->Name()) {
            existing = std::move(clip);
            return;
        }
    }
    Clips.push_back(std::move(clip));
}

// Compares the object, not the name, so a different clip with the same name counts as not playing.
// Clips in states are never null, since callers check before they start one.
ClipAnimation::State* ClipAnimation::FindState(const AnimationClip* clip) {
    for (State& state : states) {
        if (state.clip.get() == clip) return &state;
    }
    return nullptr;
}

const ClipAnimation::State* ClipAnimation::FindState(std::string_view name) const {
    for (const State& state : states) {
        if (state.clip->Name() == name) return &state;
    }
    return nullptr;
}

ClipAnimation::State* ClipAnimation::CurrentState() {
    for (State& state : states) {
        if (state.current) return &state;
    }
    return nullptr;
}

const ClipAnimation::State* ClipAnimation::CurrentState() const {
    for (const State& state : states) {
        if (state.current) return &state;
    }
    return nullptr;
}

ClipAnimation::State& ClipAnimation::StartState(std::shared_ptr<AnimationClip> clip) {
    // Starting a clip withdraws the permission Dispatch gives to the remaining events of one that
    // has just ended.
    endedSerial = 0;
    State state;
    state.clip = std::move(clip);
    state.serial = nextSerial++;
    states.push_back(std::move(state));
    return states.back();
}

std::shared_ptr<AnimationClip> ClipAnimation::RequireClip(std::string_view name, std::string_view operation) {
    std::shared_ptr<AnimationClip> clip = GetClip(name);
    if (!clip) {
        Log::Warning("ClipAnimation on '" + Object().Name() + "': " + std::string(operation) +
                     " found no clip named '" + std::string(name) + "'");
    }
    return clip;
}

// Without a Clip this returns false silently, whereas the named version logs a warning.
bool ClipAnimation::Play() { return PlayClip(Clip); }

bool ClipAnimation::Play(std::string_view name) { return PlayClip(RequireClip(name, "Play")); }

// Playing the clip that is already current does not rewind it: it keeps its time, jumps to full
// weight and the other states go. A clip that is only fading out is dropped and started anew.
bool ClipAnimation::PlayClip(const std::shared_ptr<AnimationClip>& clip) {
    if (!clip) return false;
    const State* current = CurrentState();
    // Worked out before the erase, after which `current` may no longer point at a valid state.
    const bool carriesOn = current && current->clip == clip;
    std::erase_if(states, [&clip, carriesOn](const State& state) { return !carriesOn || state.clip != clip; });
    State& state = carriesOn ? states.front() : StartState(clip);
    state.current = true;
    state.weight = 1.0f;
    state.fadeLength = 0.0f;
    return true;
}

void ClipAnimation::CrossFade(std::string_view name, float fadeLength) {
    // A zero, negative or non-finite fade switches at once.
    if (!(fadeLength > 0.0f) || !std::isfinite(fadeLength)) {
        Play(name);
        return;
    }
    std::shared_ptr<AnimationClip> clip = RequireClip(name, "CrossFade");
    if (!clip) return;
    State* target = FindState(clip.get());
    // It already plays alone at full weight, so repeated calls leave it untouched.
    if (target && target->current && target->weight >= 1.0f && target->fadeLength == 0.0f && states.size() == 1) return;
    if (!target) {
        target = &StartState(clip);
    } else if (!target->current) {
        // Coming back while it fades out: it goes on from where it is, and from here its events
        // are those of a newly current clip.
        target->serial = nextSerial++;
        endedSerial = 0;
    }
    // Fades start from the present weights, so interrupting one causes no jump. With A at 0.25 and
    // B at 0.75, going back to A over 1 s gives 0.625 and 0.375 after half a second. Exactly one
    // state is current afterwards.
    for (State& state : states) {
        state.current = &state == target;
        state.fadeFrom = state.weight;
        state.fadeTo = state.current ? 1.0f : 0.0f;
        state.fadeLength = fadeLength;
        state.fadeElapsed = 0.0f;
    }
}

// Writes no transforms, so the object stays in the pose it last had.
void ClipAnimation::Stop() {
    states.clear();
    endedSerial = 0;
}

// Clips still fading go on doing so; none of them becomes current in place of a stopped one.
void ClipAnimation::Stop(std::string_view name) {
    endedSerial = 0;
    std::erase_if(states, [name](const State& state) { return state.clip->Name() == name; });
}

// Also true for a clip that is fading out.
bool ClipAnimation::IsPlaying(std::string_view name) const { return FindState(name) != nullptr; }

const AnimationClip* ClipAnimation::CurrentClip() const {
    const State* current = CurrentState();
    return current ? current->clip.get() : nullptr;
}

float ClipAnimation::CurrentTime() const {
    const State* current = CurrentState();
    return current ? ClipTime(*current->clip, current->time) : 0.0f;
}

float ClipAnimation::Weight(std::string_view name) const {
    const State* state = FindState(name);
    return state ? state->weight : 0.0f;
}

void ClipAnimation::OnEnabled() {
    if (PlayAutomatically && Clip) Play();
}

void ClipAnimation::OnFrame() { Advance(Time::DeltaTime()); }

void ClipAnimation::CollectEvents(const State& state, double from, double to, bool includeFrom,
                                  std::vector<AnimationEvent>& out) const {
    const AnimationClip& clip = *state.clip;
    const auto& events = clip.Events();
    if (events.empty()) return;
    const double length = clip.Length();
    // A step covers the times after `from` up to and including `to`, so an event on the border of
    // two steps fires once. The first step includes `from` as well, or an event at time 0 would be
    // missed.
    auto passed = [&](double at) { return (includeFrom ? at >= from : at > from) && at <= to; };
    if (!Loops(clip)) {
        for (const AnimationEvent& event : events) {
            // AddEvent does not compare with the length, so events past the end can exist; they
            // are skipped.
            if (event.Time >= 0.0f && event.Time <= length && passed(event.Time)) out.push_back(event);
        }
        return;
    }
    // Pass n covers [n * length, (n + 1) * length]; an event at the loop point belongs to the
    // pass it ends, so it fires once per loop.
    std::int64_t firstPass = static_cast<std::int64_t>(std::floor(from / length)) - 1;
    const std::int64_t lastPass = static_cast<std::int64_t>(std::floor(to / length));
    // Starting a pass early is harmless, because passed() still filters. With length 1 and a step
    // from 0.9 to 2.1, passes 0 to 2 are tried: an event at 0.5 fires at 1.5 only, one at 1.0
    // fires at 1.0 and 2.0. The cap drops the oldest passes: length 0.5 and a step from 0 to 100
    // begin at pass 136, not 0.
    firstPass = std::max({firstPass, std::int64_t{0}, lastPass - MAX_PASSES_PER_STEP});
    for (std::int64_t pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& event : events) {
            if (event.Time < 0.0f || event.Time > length) continue;
            if (passed(static_cast<double>(pass) * length + event.Time)) out.push_back(event);
        }
    }
}

void ClipAnimation::Advance(float deltaSeconds) {
    // A negative or non-finite step counts as 0, which still writes the pose but moves no clock or
    // fade.
    const float delta = std::isfinite(deltaSeconds) && deltaSeconds > 0.0f ? deltaSeconds : 0.0f;
    // Holds copies, since a called method may change the clip's own event list.
    std::vector<AnimationEvent> fired;
    std::uint64_t firedSerial = 0;
    const AnimationClip* firedFrom = nullptr;

    for (State& state : states) {
        if (state.fadeLength > 0.0f) {
            state.fadeElapsed += delta;
            const float progress = Clamp01(state.fadeElapsed / state.fadeLength);
            state.weight = LerpUnclamped(state.fadeFrom, state.fadeTo, progress);
            // A fade length of 0 marks the fade as finished; the removal below looks for it.
            if (progress >= 1.0f) state.fadeLength = 0.0f;
        }
        // The state is not marked as started on an empty step, so events at time 0 wait for the
        // first real one.
        if (delta <= 0.0f) continue;
        const double from = state.time;
        const bool includeFrom = !state.started;
        state.started = true;
        state.time += delta;
        // Only Once stops its clock at the length. Loop needs the total time to count passes, and
        // Clamp is limited when it is sampled.
        if (state.clip->Wrap() == WrapMode::Once)
            state.time = std::min(state.time, static_cast<double>(state.clip->Length()));
        // Clips that are fading out still move the pose but fire no events.
        if (state.current) {
            CollectEvents(state, from, state.time, includeFrom, fired);
            firedSerial = state.serial;
            firedFrom = state.clip.get();
        }
    }
    // Named now: the clip may be dropped below. Most frames fire nothing and copy no name.
    const std::string firedClip = fired.empty() ? std::string() : firedFrom->Name();

    WritePose();

    // A clip that plays once ends after its last pose is written; a clip faded out is done.
    std::erase_if(states, [this](const State& state) {
        const bool ended = state.started && state.clip->Wrap() == WrapMode::Once &&
                           state.time >= static_cast<double>(state.clip->Length());
        const bool fadedOut = !state.current && state.fadeLength == 0.0f && state.weight <= 0.0f;
        // The ended state is about to go, leaving no current one; this serial lets Dispatch still
        // deliver its last events.
        if (ended && state.current) endedSerial = state.serial;
        return ended || fadedOut;
    });

    // Comes last because a called method may change the states, and so that it finds this step's
    // pose already written.
    if (!fired.empty()) Dispatch(firedSerial, firedClip, fired);
}

void ClipAnimation::WritePose() {
    if (states.empty()) return;
    Transform& root = GetTransform();
    float totalWeight = 0.0f;
    for (const State& state : states) totalWeight += std::max(state.weight, 0.0f);
    // Weights adding up to less than 1 leave the remainder to the rest pose; above 1 they are
    // averaged.
    const float scale = std::max(totalWeight, 1.0f);

    for (auto& [key, channel] : channels) {
        channel.vectorSum = Vector3::Zero();
        channel.rotationSum = Quaternion{0, 0, 0, 0};
        channel.weight = 0.0f;
        channel.touched = false;
    }

    for (State& state : states) {
        const float weight = std::max(state.weight, 0.0f);
        const float at = ClipTime(*state.clip, state.time);
        const auto& curves = state.clip->Curves();
        // A shared clip may have gained curves since we last looked (a replaced curve keeps its place).
        if (state.channelOf.size() != curves.size()) {
            state.channelOf.clear();
            for (const TransformCurve& curve : curves) {
                // The pointers are kept across frames, so the container must not move its elements
                // as it grows, and no channel may be erased while a state refers to it.
                state.channelOf.push_back(&channels[ChannelKey{curve.Path(), curve.Property()}]);
            }
        }
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const TransformCurve& curve = curves[i];
            if (curve.Empty()) continue;
            Channel& channel = *state.channelOf[i];
            channel.touched = true;
            if (curve.Property() == CurveProperty::Rotation) {
                Quaternion q = curve.SampleRotation(at);
                // Keep every contribution on one side of the sphere so the blend takes the short way.
                if (Quaternion::Dot(channel.rotationSum, q) < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
                channel.rotationSum = {channel.rotationSum.x + q.x * weight, channel.rotationSum.y + q.y * weight,
                                       channel.rotationSum.z + q.z * weight, channel.rotationSum.w + q.w * weight};
            } else {
                channel.vectorSum += curve.SampleVector(at) * weight;
            }
            channel.weight += weight;
        }
    }

    for (auto& [key, channel] : channels) {
        // A channel no playing clip animates keeps its last value; it does not return to rest.
        if (!channel.touched) continue;
        const auto& [path, property] = key;
        if (channel.targetVersion != SceneObject::HierarchyVersion()) {
            // The search by path is repeated only after the hierarchy version changes.
            channel.target = path.empty() ? &root : root.Find(path);
            channel.targetVersion = SceneObject::HierarchyVersion();
        }
        Transform* target = channel.target;
        if (!target) {
            // insert reports whether the path is new, so each missing path is logged once.
            if (reportedPaths.insert(path).second) {
                Log::Warning("ClipAnimation on '" + Object().Name() + "': no child at the path '" + path +
                             "'; its curves are skipped");
            }
            continue;
        }
        // The rest value must be read before the first write to this channel, or it would already
        // contain animation.
        if (!channel.restKnown) {
            channel.restKnown = true;
            channel.restVector = property == CurveProperty::Position ? target->LocalPosition() : target->LocalScale();
            channel.restRotation = target->LocalRotation();
        }
        // If A with weight 0.6 moves a part and B with 0.4 does not, the rest pose fills the 0.4.
        // A position of 10 over a rest of 5 then gives 8.
        const float restWeight = std::max(scale - channel.weight, 0.0f);
        if (property == CurveProperty::Rotation) {
            Quaternion rest = channel.restRotation;
            Quaternion sum = channel.rotationSum;
            if (Quaternion::Dot(sum, rest) < 0.0f) rest = {-rest.x, -rest.y, -rest.z, -rest.w};
            sum = {sum.x + rest.x * restWeight, sum.y + rest.y * restWeight, sum.z + rest.z * restWeight,
                   sum.w + rest.w * restWeight};
            if (Quaternion::Dot(sum, sum) < 1e-12f) continue;  // nothing weighs anything yet
            // Normalizing replaces the division by `scale` that vectors need.
            target->SetLocalRotation(sum.Normalized());
        } else {
            const Vector3 value = (channel.vectorSum + channel.restVector * restWeight) / scale;
            if (property == CurveProperty::Position) {
                target->SetLocalPosition(value);
            } else {
                target->SetLocalScale(value);
            }
        }
    }
}

void ClipAnimation::Dispatch(std::uint64_t serial, const std::string& clipName,
                             const std::vector<AnimationEvent>& events) {
    for (const AnimationEvent& event : events) {
        // A call may cross-fade, stop or restart this clip, or disable or destroy us: then the
        // rest of this step's events belong to a pass that no longer plays.
        const State* current = CurrentState();
        // With a current state its serial must match; with none, only a clip that ended in this
        // very step may go on.
        const bool stillPlays = current ? current->serial == serial : endedSerial == serial;
        if (!stillPlays || !IsActiveAndEnabled()) return;
        const int called = TypeRegistry::InvokeMethod(Object(), event.FunctionName, event.Argument);
        // The warning appears once per pair of clip and method, not on each loop.
        if (called == 0 && reportedMethods.insert(clipName + "\n" + event.FunctionName).second) {
            Log::Warning("ClipAnimation on '" + Object().Name() + "': the event '" + event.FunctionName +
                         "' of clip '" + clipName + "' found no component with that method");
        }
    }
}

}  // namespace engine
