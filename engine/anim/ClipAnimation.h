#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips on the transforms of its object and the object's children. Each frame it advances
// the playing clips by the scaled frame time, writes their blended pose, then calls the events
// that the current clip passed. Only one clip is current (the last one played or cross-faded
// to); clips being faded away from still move the pose until their weight reaches zero, but
// their events no longer fire.
//
// Where the playing clips do not cover a property fully (a clip fading in from nothing, or a
// property that only the clip being faded away from animates), the rest of the weight goes to
// the value the property had before this component first animated it.
class ClipAnimation : public Component {
public:
    static constexpr float DEFAULT_FADE_LENGTH = 0.3f;

    // The clip Play() plays; need not be one of Clips.
    std::shared_ptr<AnimationClip> Clip;
    std::vector<std::shared_ptr<AnimationClip>> Clips;
    // Play the default clip whenever the component is enabled.
    bool PlayAutomatically = true;

    // The clip of that name among Clips, else the default clip if it has that name.
    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    // Adds a clip (one with the same name is replaced in the list).
    void AddClip(std::shared_ptr<AnimationClip> clip);

    // Plays the default clip / the named clip at full weight at once, stopping every other clip.
    // The clip that is current already carries on from where it is (so calling Play every frame
    // does not freeze it at its start); any other starts from 0. False when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    // Fades the named clip in over `fadeLength` seconds and every other playing clip out. A clip
    // that is still fading out comes back from where it is; the current clip at full weight is
    // left alone. A fade length of zero or less is Play(name).
    void CrossFade(std::string_view name, float fadeLength = DEFAULT_FADE_LENGTH);
    // Stops every clip / the named clip; the pose stays where it was.
    void Stop();
    void Stop(std::string_view name);

    // Some clip is playing (fading in and out included).
    bool IsPlaying() const { return !states.empty(); }
    bool IsPlaying(std::string_view name) const;
    // The current clip, nullptr when none is.
    const AnimationClip* CurrentClip() const;
    // Seconds into the current clip's present pass (0 when none is).
    float CurrentTime() const;
    // The blend weight of the named clip, 0 when it does not play.
    float Weight(std::string_view name) const;

    // One step of playback; OnFrame calls it with the scaled frame time.
    void Advance(float deltaSeconds);

protected:
    void OnEnabled() override;
    void OnFrame() override;

private:
    // One animated property of one transform below the root.
    struct Channel {
        bool restKnown = false;
        Vector3 restVector;
        Quaternion restRotation;
        // This frame's weighted sums.
        Vector3 vectorSum;
        Quaternion rotationSum{0, 0, 0, 0};
        float weight = 0.0f;
        bool touched = false;
        // The transform it drives, looked up by path again only once the hierarchy has changed.
        Transform* target = nullptr;
        std::uint64_t targetVersion = ~std::uint64_t{0};
    };
    struct State {
        std::shared_ptr<AnimationClip> clip;
        std::uint64_t serial = 0;  // new whenever a clip is (re)started or made current again
        double time = 0.0;         // seconds since it started, not wrapped
        bool started = false;      // its first step has run (that step includes time 0)
        bool current = false;
        float weight = 0.0f;
        float fadeFrom = 0.0f;
        float fadeTo = 0.0f;
        float fadeLength = 0.0f;  // 0 when not fading
        float fadeElapsed = 0.0f;
        // The channel of each of the clip's curves, found once (map nodes do not move).
        std::vector<Channel*> channelOf;
    };
    using ChannelKey = std::pair<std::string, CurveProperty>;

    State* FindState(const AnimationClip* clip);
    const State* FindState(std::string_view name) const;
    State* CurrentState();
    const State* CurrentState() const;
    State& StartState(std::shared_ptr<AnimationClip> clip);
    bool PlayClip(const std::shared_ptr<AnimationClip>& clip);
    std::shared_ptr<AnimationClip> RequireClip(std::string_view name, std::string_view operation);
    void CollectEvents(const State& state, double from, double to, bool includeFrom,
                       std::vector<AnimationEvent>& out) const;
    void WritePose();
    void Dispatch(std::uint64_t serial, const std::string& clipName, const std::vector<AnimationEvent>& events);

    std::vector<State> states;
    std::map<ChannelKey, Channel> channels;
    std::set<std::string, std::less<>> reportedPaths;    // missing child paths, logged once each
    std::set<std::string, std::less<>> reportedMethods;  // events without a receiver, logged once each
    std::uint64_t nextSerial = 1;
    // The current clip that played once and ended in this step: its last events still fire.
    std::uint64_t endedSerial = 0;
};

}  // namespace engine
