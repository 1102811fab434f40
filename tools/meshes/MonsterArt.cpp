#include "tools/meshes/MonsterArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/render/MeshFile.h"

#include "tools/meshes/MeshWriter.h"

namespace tools {

namespace {

constexpr double PI = 3.14159265358979323846;

// The skeleton the meshes are built around and the clips move: lengths in metres.
constexpr double HIP_HEIGHT = 1.10;
constexpr double THIGH = 0.55;
constexpr double SHIN = 0.52;
constexpr double UPPER_ARM = 0.60;
constexpr double FOREARM = 0.55;
constexpr double SHOULDER_Y = 0.77;
constexpr double NECK_Y = 0.98;

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// Forward hunch of the torso at height y above the hips.
double Hunch(double y) { return 0.28 * (y / NECK_Y) * (y / NECK_Y); }

double NoBump(double, double) { return 1.0; }

// A profile is rows of (key, values...) in rising key order; this is the row at `key`, each value
// blended linearly between the rows around it (held at the ends).
template <std::size_t N>
std::array<double, N> Blend(const std::vector<std::array<double, N>>& profile, double key) {
    std::size_t k = 0;
    while (k + 2 < profile.size() && key > profile[k + 1][0]) ++k;
    const double span = profile[k + 1][0] - profile[k][0];
    const double t = span > 0 ? std::clamp((key - profile[k][0]) / span, 0.0, 1.0) : 0.0;
    std::array<double, N> row{};
    for (std::size_t i = 0; i < N; ++i) row[i] = Lerp(profile[k][i], profile[k + 1][i], t);
    return row;
}

// A limb hanging down from its joint: rings from the joint to `length` below it, radius
// following `profile(t)`, with knobbly skin.
MeshWriter Limb(double length, const std::vector<std::array<double, 2>>& profile, double roughness, std::uint64_t seed,
                double forwardAtEnd = 0.0) {
    std::vector<Ring> rings;
    const int count = 18;
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        const double radius = Blend(profile, t)[1];
        rings.push_back({{0.0, -length * t, forwardAtEnd * t * t}, radius, radius * 0.9, roughness});
    }
    // Tendons: two shallow ridges down the front and the back.
    return Loft(
        rings, 12, false, [](double angle, double) { return 1.0 + 0.08 * std::pow(std::abs(std::sin(angle)), 8.0); },
        seed);
}

// A claw-tipped digit from `from` along `direction` (normalized), `length` long.
MeshWriter Digit(Point from, Point direction, double length, double radius, std::uint64_t seed, bool alongZ) {
    std::vector<Ring> rings;
    const int count = 6;
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        // Knuckles swell, the last third narrows into a hooked claw.
        const double knuckle = 1.0 + 0.25 * std::max(0.0, std::cos(t * 3.0 * 2.0 * PI)) * (t < 0.7 ? 1.0 : 0.0);
        const double r = radius * knuckle * (t < 0.7 ? Lerp(1.0, 0.75, t / 0.7) : Lerp(0.75, 0.08, (t - 0.7) / 0.3));
        const double curl = 0.25 * length * t * t;  // hooks forward (or down for toes)
        Point c{from[0] + direction[0] * length * t, from[1] + direction[1] * length * t,
                from[2] + direction[2] * length * t};
        if (alongZ) {
            c[1] -= curl;
        } else {
            c[2] += curl;
        }
        rings.push_back({c, r, r, 0.04});
    }
    return Loft(rings, 7, alongZ, NoBump, seed);
}

MeshWriter Torso() {
    // Half widths (x, z) up the body: narrow hips, a starved waist, a ribcage, bony shoulders.
    const std::vector<std::array<double, 3>> profile = {{-0.08, 0.12, 0.08},  {0.0, 0.14, 0.095},
                                                        {0.12, 0.115, 0.08},  {0.25, 0.08, 0.06},
                                                        {0.36, 0.115, 0.08},  {0.48, 0.15, 0.105},
                                                        {0.60, 0.165, 0.115}, {0.70, 0.16, 0.10},
                                                        {0.78, 0.205, 0.085}, {0.85, 0.12, 0.065},
                                                        {0.90, 0.045, 0.045}, {NECK_Y + 0.02, 0.038, 0.04}};
    std::vector<Ring> rings;
    const int count = 60;
    for (int i = 0; i <= count; ++i) {
        const double y = Lerp(profile.front()[0], profile.back()[0], static_cast<double>(i) / count);
        const auto [key, halfWidth, halfDepth] = Blend(profile, y);
        rings.push_back({{0.0, y, Hunch(y)}, halfWidth, halfDepth, 0.02});
    }
    const double bottom = profile.front()[0];
    const double height = profile.back()[0] - bottom;
    return Loft(
        rings, 20, false,
        [bottom, height](double angle, double t) {
            const double y = bottom + t * height;
            double scale = 1.0;
            const double front = std::sin(angle);  // +1 at the chest, -1 at the back
            // Ribs standing out through the skin over the chest and flanks.
            // They sweep down towards the breastbone and fade at its middle.
            const double ribY = y + 0.05 * std::max(0.0, front);
            const double sternum = 1.0 - 0.7 * std::exp(-std::pow(angle - 0.5 * PI, 2.0) / 0.03);
            if (y > 0.36 && y < 0.74 && front > -0.5) {
                scale += 0.1 * sternum * std::pow(std::max(0.0, std::sin(ribY * 2.0 * PI / 0.06)), 6.0);
            }
            // A sunken belly under the ribs.
            if (y > 0.12 && y < 0.36 && front > 0.2) scale -= 0.18 * front * std::sin((y - 0.12) / 0.24 * PI);
            // The spine's knuckles down the back.
            const double back = std::exp(-std::pow(angle - 1.5 * PI, 2.0) / 0.04);
            scale += back * (0.1 + 0.12 * std::max(0.0, std::sin(y * 2.0 * PI / 0.045)));
            // Shoulder blades.
            if (y > 0.55 && y < 0.8) scale += 0.12 * std::exp(-std::pow(std::abs(angle - 1.5 * PI) - 0.7, 2.0) / 0.05);
            return scale;
        },
        101);
}

MeshWriter Skull() {
    // A narrow head far too tall for its width, a flat face at the front: rings along +z.
    const std::vector<std::array<double, 4>> profile = {// z, half width, half height, centre height
                                                        {-0.13, 0.025, 0.05, 0.16}, {-0.10, 0.07, 0.15, 0.15},
                                                        {-0.04, 0.09, 0.2, 0.14},   {0.03, 0.088, 0.19, 0.13},
                                                        {0.08, 0.08, 0.16, 0.11},   {0.115, 0.07, 0.13, 0.1},
                                                        {0.13, 0.05, 0.09, 0.1}};
    std::vector<Ring> rings;
    const int count = 26;
    for (int i = 0; i <= count; ++i) {
        const double z = Lerp(profile.front()[0], profile.back()[0], static_cast<double>(i) / count);
        const auto [key, halfWidth, halfHeight, centreHeight] = Blend(profile, z);
        rings.push_back({{0.0, centreHeight, z}, halfWidth, halfHeight, 0.02});
    }
    const double front = profile.front()[0];
    const double length = profile.back()[0] - front;
    return Loft(
        rings, 24, true,
        [front, length](double angle, double t) {
            const double z = front + t * length;
            double scale = 1.0;
            // Hollow temples and cheeks down both sides of the face.
            for (double side : {0.0, PI, 2.0 * PI}) {
                scale -= 0.16 * std::exp(-(std::pow(angle - side, 2.0) / 0.12 + std::pow(z - 0.07, 2.0) / 0.002));
            }
            // A ridge of brow over where the eyes sit.
            scale += 0.06 * std::exp(-(std::pow(angle - 0.5 * PI, 2.0) / 0.5 + std::pow(z - 0.1, 2.0) / 0.0008));
            return scale;
        },
        202);
}

MeshWriter Jaw() {
    // A long lower jaw that hangs far down from under the face: rings along +z, dropping.
    std::vector<Ring> rings;
    const int count = 14;
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        rings.push_back(
            {{0.0, -0.02 - 0.16 * t, Lerp(-0.05, 0.12, t)}, Lerp(0.07, 0.03, t), Lerp(0.03, 0.02, t), 0.04});
    }
    return Loft(rings, 12, true, NoBump, 303);
}

// Two flattened pits on the face: black, so the eyes inside them seem to float.
MeshWriter Ellipsoid(Point centre, Point radius, std::uint64_t seed) {
    std::vector<Ring> rings;
    const int count = 8;
    for (int i = 0; i <= count; ++i) {
        const double a = PI * i / count;
        const double r = std::max(0.02, std::sin(a));
        rings.push_back(
            {{centre[0], centre[1] - radius[1] * std::cos(a), centre[2]}, radius[0] * r, radius[2] * r, 0.05});
    }
    return Loft(rings, 12, false, NoBump, seed);
}

MeshWriter Sockets() {
    MeshWriter sockets = Ellipsoid({-0.038, 0.15, 0.122}, {0.034, 0.05, 0.02}, 901);
    sockets.Append(Ellipsoid({0.036, 0.14, 0.122}, {0.03, 0.056, 0.02}, 902));
    return sockets;
}

// The inside of the mouth between face and jaw, dark and wet.
MeshWriter Mouth() { return Ellipsoid({0.0, -0.06, 0.05}, {0.05, 0.09, 0.06}, 903); }

// A row of needle teeth along an arc; `up` points them up (lower jaw) or down (upper jaw).
MeshWriter Teeth(double baseY, double zFrom, double zTo, double widthFrom, double widthTo, bool up,
                 std::uint64_t seed) {
    MeshWriter teeth;
    Rng rng(seed);
    const int perSide = 9;
    for (int side : {-1, 1}) {
        for (int i = 0; i < perSide; ++i) {
            const double t = static_cast<double>(i) / (perSide - 1);
            const double length = rng.Range(0.025, 0.05) * (1.0 - 0.4 * t);
            const Point from{side * Lerp(widthFrom, widthTo, t), baseY, Lerp(zFrom, zTo, t)};
            const Point direction{-side * 0.15, up ? 1.0 : -1.0, 0.2};
            const double norm =
                std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
            std::vector<Ring> rings;
            for (int k = 0; k <= 3; ++k) {
                const double s = k / 3.0;
                rings.push_back(
                    {{from[0] + direction[0] / norm * length * s, from[1] + direction[1] / norm * length * s,
                      from[2] + direction[2] / norm * length * s},
                     Lerp(0.0055, 0.0008, s),
                     Lerp(0.0055, 0.0008, s),
                     0.0});
            }
            teeth.Append(Loft(rings, 5, false, NoBump, seed + static_cast<std::uint64_t>(i)));
        }
    }
    return teeth;
}

MeshWriter Eye() {
    std::vector<Ring> rings;
    const int count = 8;
    for (int i = 0; i <= count; ++i) {
        const double a = PI * i / count;
        const double r = std::max(0.0005, 0.006 * std::sin(a));
        rings.push_back({{0.0, -0.006 * std::cos(a), 0.0}, r, r, 0.0});
    }
    return Loft(rings, 10, false, NoBump, 404);
}

MeshWriter Forearm() {
    MeshWriter arm = Limb(FOREARM, {{0.0, 0.038}, {0.15, 0.035}, {0.85, 0.022}, {1.0, 0.026}}, 0.05, 505, 0.02);
    // A narrow palm, then four fingers as long as the forearm is thick is long, and a thumb.
    std::vector<Ring> palm;
    for (int i = 0; i <= 4; ++i) {
        const double t = i / 4.0;
        palm.push_back({{0.0, -FOREARM - 0.11 * t, 0.02 + 0.015 * t}, Lerp(0.03, 0.042, t), 0.013, 0.03});
    }
    arm.Append(Loft(palm, 10, false, NoBump, 506));
    for (int f = 0; f < 4; ++f) {
        const double x = -0.03 + 0.02 * f;
        const double length = f == 1 || f == 2 ? 0.3 : 0.25;
        arm.Append(Digit({x, -FOREARM - 0.1, 0.035}, {x * 1.5, -1.0, 0.08}, length, 0.009,
                         507 + static_cast<std::uint64_t>(f), false));
    }
    arm.Append(Digit({0.035, -FOREARM - 0.05, 0.03}, {0.5, -0.8, 0.3}, 0.16, 0.009, 512, false));
    return arm;
}

MeshWriter Shin() {
    MeshWriter shin = Limb(SHIN, {{0.0, 0.045}, {0.08, 0.04}, {0.9, 0.024}, {1.0, 0.028}}, 0.05, 606);
    // A long, thin foot ending in three clawed toes, flat on the floor.
    std::vector<Ring> foot;
    for (int i = 0; i <= 5; ++i) {
        const double t = i / 5.0;
        foot.push_back(
            {{0.0, -SHIN + 0.02 - 0.005 * t, Lerp(-0.05, 0.13, t)}, Lerp(0.03, 0.04, t), Lerp(0.025, 0.012, t), 0.04});
    }
    shin.Append(Loft(foot, 10, true, NoBump, 607));
    for (int toe = 0; toe < 3; ++toe) {
        const double x = -0.025 + 0.025 * toe;
        shin.Append(Digit({x, -SHIN + 0.012, 0.12}, {x * 2.0, 0.0, 1.0}, 0.12, 0.009,
                          608 + static_cast<std::uint64_t>(toe), true));
    }
    return shin;
}

// ---- Clips ------------------------------------------------------------------------------------

struct Key {
    double time;
    double x, y, z;
};

struct Curve {
    std::string path;
    std::string property;  // "rotation" (Euler degrees) or "position"
    std::vector<Key> keys;
};

std::string ClipText(const std::string& name, double length, const char* wrap, const std::vector<Curve>& curves,
                     const std::vector<std::pair<double, std::string>>& events = {}) {
    std::ostringstream out;
    char number[64];
    out << "{\"name\": \"" << name << "\", \"length\": " << length << ", \"wrap\": \"" << wrap
        << "\",\n \"curves\": [\n";
    for (std::size_t c = 0; c < curves.size(); ++c) {
        out << "  {\"path\": \"" << curves[c].path << "\", \"property\": \"" << curves[c].property << "\", \"keys\": [";
        for (std::size_t k = 0; k < curves[c].keys.size(); ++k) {
            const Key& key = curves[c].keys[k];
            std::snprintf(number, sizeof number, "[%.3f, %.3f, %.3f, %.3f]", key.time, key.x, key.y, key.z);
            out << (k ? ", " : "") << number;
        }
        out << "]}" << (c + 1 < curves.size() ? ",\n" : "\n");
    }
    out << " ]";
    if (!events.empty()) {
        out << ",\n \"events\": [";
        for (std::size_t e = 0; e < events.size(); ++e) {
            out << (e ? ", " : "") << "{\"time\": " << events[e].first << ", \"method\": \"" << events[e].second
                << "\"}";
        }
        out << "]";
    }
    out << "}\n";
    return out.str();
}

constexpr const char* BODY = "Body";
constexpr const char* SPINE = "Body/Spine";
constexpr const char* HEAD = "Body/Spine/Head";
constexpr const char* JAW = "Body/Spine/Head/Jaw";
constexpr const char* ARM_L = "Body/Spine/Shoulder_L";
constexpr const char* ARM_R = "Body/Spine/Shoulder_R";
constexpr const char* FOREARM_L = "Body/Spine/Shoulder_L/Forearm_L";
constexpr const char* FOREARM_R = "Body/Spine/Shoulder_R/Forearm_R";
constexpr const char* LEG_L = "Body/Hip_L";
constexpr const char* LEG_R = "Body/Hip_R";
constexpr const char* SHIN_L = "Body/Hip_L/Shin_L";
constexpr const char* SHIN_R = "Body/Hip_R/Shin_R";

// A curve sampled from `f(t)` every `step` seconds over `length` (the last key equals the first
// for a loop, as f is periodic).
template <class F>
Curve Sampled(const std::string& path, const std::string& property, double length, double step, F f) {
    Curve curve{path, property, {}};
    const int count = static_cast<int>(std::round(length / step));
    for (int i = 0; i <= count; ++i) {
        const double t = length * i / count;
        const auto [x, y, z] = f(t);
        curve.keys.push_back({t, x, y, z});
    }
    return curve;
}

using Triple = std::array<double, 3>;

// A resting, hunched pose with slow breathing over `length`; `look` adds a slow turn of the head
// and twitches (the idle), the standing pose keeps the head cocked and still but for the breath.
std::string Standing(const std::string& name, double length, bool look) {
    const double w = 2.0 * PI / length;
    std::vector<Curve> curves = {
        Sampled(BODY, "position", length, 0.1,
                [w](double t) {
                    return Triple{0, HIP_HEIGHT - 0.02 + 0.006 * std::sin(w * t), 0};
                }),
        Sampled(SPINE, "rotation", length, 0.1,
                [w](double t) {
                    return Triple{24 + 2.5 * std::sin(w * t), 0, 0};
                }),
        Sampled(HEAD, "rotation", length, 0.1,
                [w, look](double t) {
                    const double twitch = look && std::fmod(t, 1.7) < 0.1 ? 14.0 : 0.0;
                    return Triple{-18 + 3 * std::sin(w * t), look ? 28 * std::sin(w * t) : 8.0, 34 + twitch};
                }),
        Sampled(JAW, "rotation", length, 0.1,
                [w](double t) {
                    return Triple{26 + 6 * std::sin(w * t + 1.0), 0, 0};
                }),
        Sampled(ARM_L, "rotation", length, 0.1,
                [w](double t) {
                    return Triple{-8 + 2 * std::sin(w * t), 0, -7};
                }),
        Sampled(ARM_R, "rotation", length, 0.1,
                [w](double t) {
                    return Triple{-6 + 2 * std::sin(w * t + 0.5), 0, 7};
                }),
        Sampled(FOREARM_L, "rotation", length, 0.1,
                [](double) {
                    return Triple{-14, 0, 0};
                }),
        Sampled(FOREARM_R, "rotation", length, 0.1,
                [](double) {
                    return Triple{-20, 0, 0};
                }),
        Sampled(LEG_L, "rotation", length, 0.1,
                [](double) {
                    return Triple{-6, 0, -2};
                }),
        Sampled(LEG_R, "rotation", length, 0.1,
                [](double) {
                    return Triple{-2, 0, 2};
                }),
        Sampled(SHIN_L, "rotation", length, 0.1,
                [](double) {
                    return Triple{12, 0, 0};
                }),
        Sampled(SHIN_R, "rotation", length, 0.1,
                [](double) {
                    return Triple{7, 0, 0};
                }),
    };
    return ClipText(name, length, "Loop", curves);
}

// Two steps in 1.6 s, so each footfall lands with one of the monster's steps (one every 0.8 s).
std::string Walk() {
    const double length = 1.6;
    const double w = 2.0 * PI / length;
    auto hip = [w](double t, double phase) { return 30 * std::sin(w * t + phase); };
    // The knee bends while the leg swings forward and straightens to take the weight.
    auto knee = [w](double t, double phase) { return 8 + 48 * std::max(0.0, -std::cos(w * t + phase)); };
    std::vector<Curve> curves = {
        Sampled(BODY, "position", length, 0.05,
                [w](double t) {
                    return Triple{0, HIP_HEIGHT - 0.035 * std::abs(std::sin(w * t)), 0};
                }),
        Sampled(BODY, "rotation", length, 0.05,
                [w](double t) {
                    return Triple{0, 6 * std::sin(w * t), 4 * std::sin(w * t)};
                }),
        Sampled(SPINE, "rotation", length, 0.05,
                [w](double t) {
                    return Triple{20 + 3 * std::sin(2 * w * t), -8 * std::sin(w * t), 0};
                }),
        // The head stays cocked at a wrong angle and jerks twice a cycle.
        Sampled(HEAD, "rotation", length, 0.05,
                [w](double t) {
                    const double jerk = std::fmod(t, 0.8) < 0.1 ? 12.0 : 0.0;
                    return Triple{-16 + 4 * std::sin(2 * w * t), 5 * std::sin(w * t), 30 + jerk};
                }),
        Sampled(JAW, "rotation", length, 0.05,
                [w](double t) {
                    return Triple{24 + 7 * std::sin(w * t), 0, 0};
                }),
        Sampled(ARM_L, "rotation", length, 0.05,
                [&hip](double t) {
                    return Triple{-12 - 0.8 * hip(t, 0.0), 0, -8};
                }),
        Sampled(ARM_R, "rotation", length, 0.05,
                [&hip](double t) {
                    return Triple{-12 + 0.8 * hip(t, 0.0), 0, 8};
                }),
        Sampled(FOREARM_L, "rotation", length, 0.05,
                [w](double t) {
                    return Triple{-22 - 14 * std::sin(w * t + 0.6), 0, 0};
                }),
        Sampled(FOREARM_R, "rotation", length, 0.05,
                [w](double t) {
                    return Triple{-22 + 14 * std::sin(w * t + 0.6), 0, 0};
                }),
        Sampled(LEG_L, "rotation", length, 0.05,
                [&hip](double t) {
                    return Triple{hip(t, 0.0), 0, -2};
                }),
        Sampled(LEG_R, "rotation", length, 0.05,
                [&hip](double t) {
                    return Triple{hip(t, PI), 0, 2};
                }),
        Sampled(SHIN_L, "rotation", length, 0.05,
                [&knee](double t) {
                    return Triple{knee(t, 0.0), 0, 0};
                }),
        Sampled(SHIN_R, "rotation", length, 0.05,
                [&knee](double t) {
                    return Triple{knee(t, PI), 0, 0};
                }),
    };
    return ClipText("Walk", length, "Loop", curves);
}

// Rears up with both arms over its head, gapes, and brings the claws down in front at 1.2 s
// (when the blow lands), then gathers itself for the next swing.
std::string Attack() {
    const double length = 2.0;
    std::vector<Curve> curves = {
        {BODY,
         "position",
         {{0, 0, HIP_HEIGHT - 0.05, 0},
          {1.0, 0, HIP_HEIGHT + 0.02, 0},
          {1.2, 0, HIP_HEIGHT - 0.1, 0.05},
          {1.6, 0, HIP_HEIGHT - 0.06, 0},
          {2.0, 0, HIP_HEIGHT - 0.05, 0}}},
        {SPINE,
         "rotation",
         {{0, 20, 0, 0}, {0.9, 2, 0, 0}, {1.05, 0, 0, 0}, {1.2, 48, 0, 0}, {1.5, 36, 0, 0}, {2.0, 20, 0, 0}}},
        {HEAD, "rotation", {{0, -12, 0, 30}, {0.9, -34, 0, 12}, {1.2, -26, 0, 4}, {1.6, -16, 0, 20}, {2.0, -12, 0, 30}}},
        {JAW,
         "rotation",
         {{0, 24, 0, 0}, {0.8, 48, 0, 0}, {1.1, 62, 0, 0}, {1.3, 58, 0, 0}, {1.7, 30, 0, 0}, {2.0, 24, 0, 0}}},
        {ARM_L,
         "rotation",
         {{0, -25, 0, -10},
          {0.5, -110, 0, -20},
          {1.0, -168, 0, -28},
          {1.12, -90, 0, -14},
          {1.2, -35, 0, -8},
          {1.5, -20, 0, -8},
          {2.0, -25, 0, -10}}},
        {ARM_R,
         "rotation",
         {{0, -25, 0, 10},
          {0.5, -115, 0, 20},
          {1.0, -172, 0, 28},
          {1.12, -95, 0, 14},
          {1.2, -38, 0, 8},
          {1.5, -20, 0, 8},
          {2.0, -25, 0, 10}}},
        {FOREARM_L,
         "rotation",
         {{0, -25, 0, 0}, {0.5, -45, 0, 0}, {1.0, -30, 0, 0}, {1.2, -70, 0, 0}, {1.5, -30, 0, 0}, {2.0, -25, 0, 0}}},
        {FOREARM_R,
         "rotation",
         {{0, -25, 0, 0}, {0.5, -45, 0, 0}, {1.0, -30, 0, 0}, {1.2, -72, 0, 0}, {1.5, -30, 0, 0}, {2.0, -25, 0, 0}}},
        {LEG_L, "rotation", {{0, -18, 0, -3}, {1.0, -10, 0, -3}, {1.2, -28, 0, -3}, {2.0, -18, 0, -3}}},
        {LEG_R, "rotation", {{0, 14, 0, 3}, {1.0, 8, 0, 3}, {1.2, 18, 0, 3}, {2.0, 14, 0, 3}}},
        {SHIN_L, "rotation", {{0, 22, 0, 0}, {1.0, 12, 0, 0}, {1.2, 34, 0, 0}, {2.0, 22, 0, 0}}},
        {SHIN_R, "rotation", {{0, 16, 0, 0}, {1.0, 10, 0, 0}, {1.2, 24, 0, 0}, {2.0, 16, 0, 0}}},
    };
    // The growl as it rears up; the blow itself is the monster's own event at 1.2 s.
    return ClipText("Attack", length, "Loop", curves, {{0.55, "Growl"}});
}

// A joint of the final pose: where it sits in its parent's frame and how it is turned there
// (Euler degrees, as the clips write them).
struct Joint {
    Point position;
    Triple degrees;
};

struct Frame {
    engine::Quaternion rotation = engine::Quaternion::Identity();
    Point origin{0.0, 0.0, 0.0};

    Frame Then(const Joint& joint) const {
        const engine::Vector3 at =
            rotation * engine::Vector3{static_cast<float>(joint.position[0]), static_cast<float>(joint.position[1]),
                                       static_cast<float>(joint.position[2])};
        const engine::Quaternion turn =
            engine::Quaternion::Euler(static_cast<float>(joint.degrees[0]), static_cast<float>(joint.degrees[1]),
                                      static_cast<float>(joint.degrees[2]));
        return {rotation * turn, {origin[0] + at.x, origin[1] + at.y, origin[2] + at.z}};
    }
};

// The monster waiting in the closet at the end, in one mesh and one pose: hunched towards whoever
// opened the door, both arms reaching out, the head cocked and the jaw hanging open. The ending
// switches on a single renderer, so the limbs the clips move apart are joined here. Its feet
// stand at the origin, facing +z; the face is about 2.05 m up and 0.55 m forward.
MeshWriter FinalPose() {
    MeshWriter pose;
    const Frame body = Frame{}.Then({{0.0, HIP_HEIGHT - 0.04, 0.0}, {0, 0, 0}});
    const Frame spine = body.Then({{0.0, 0.0, 0.0}, {30, 0, 0}});
    pose.AppendPlaced(Torso(), spine.rotation, spine.origin);
    const Frame head = spine.Then({{0.0, NECK_Y, 0.28}, {-40, 12, 26}});
    pose.AppendPlaced(Skull(), head.rotation, head.origin);
    pose.AppendPlaced(Teeth(0.005, 0.0, 0.13, 0.055, 0.03, false, 701), head.rotation, head.origin);
    const Frame jaw = head.Then({{0.0, 0.05, 0.0}, {48, 0, 0}});
    pose.AppendPlaced(Jaw(), jaw.rotation, jaw.origin);
    pose.AppendPlaced(Teeth(-0.04, -0.02, 0.11, 0.05, 0.025, true, 702), jaw.rotation, jaw.origin);
    for (const int side : {-1, 1}) {
        const double s = side;
        const Frame shoulder = spine.Then({{0.2 * s, SHOULDER_Y, 0.165}, {side < 0 ? -72.0 : -60.0, 0, 6 * s}});
        pose.AppendPlaced(Limb(UPPER_ARM, {{0.0, 0.05}, {0.1, 0.042}, {0.55, 0.03}, {0.9, 0.042}, {1.0, 0.036}}, 0.05,
                               801),
                          shoulder.rotation, shoulder.origin);
        const Frame forearm = shoulder.Then({{0.0, -UPPER_ARM, 0.0}, {side < 0 ? -30.0 : -42.0, 0, 0}});
        pose.AppendPlaced(Forearm(), forearm.rotation, forearm.origin);
        const Frame hip = body.Then({{0.1 * s, -0.02, 0.0}, {side < 0 ? -8.0 : 2.0, 0, 3 * s}});
        pose.AppendPlaced(Limb(THIGH, {{0.0, 0.068}, {0.3, 0.05}, {0.85, 0.036}, {0.95, 0.05}, {1.0, 0.045}}, 0.05,
                               802),
                          hip.rotation, hip.origin);
        const Frame shin = hip.Then({{0.0, -THIGH, 0.0}, {side < 0 ? 14.0 : 6.0, 0, 0}});
        pose.AppendPlaced(Shin(), shin.rotation, shin.origin);
    }
    return pose;
}

}  // namespace

void MonsterArt::Add(std::vector<MeshEntry>& entries) {
    auto mesh = [&entries](const std::string& name, MeshWriter (*make)()) {
        entries.push_back({"Meshes/Monster/" + name, "monster", [make](const std::string& file) {
                               return engine::MeshFile::Write(file + ".mesh", make().ToMesh());
                           }});
    };
    mesh("Torso", Torso);
    mesh("Skull", Skull);
    mesh("Jaw", Jaw);
    mesh("UpperTeeth", [] { return Teeth(0.005, 0.0, 0.13, 0.055, 0.03, false, 701); });
    mesh("LowerTeeth", [] { return Teeth(-0.04, -0.02, 0.11, 0.05, 0.025, true, 702); });
    mesh("Eye", Eye);
    mesh("Sockets", Sockets);
    mesh("Mouth", Mouth);
    mesh("UpperArm", [] {
        return Limb(UPPER_ARM, {{0.0, 0.05}, {0.1, 0.042}, {0.55, 0.03}, {0.9, 0.042}, {1.0, 0.036}}, 0.05, 801);
    });
    mesh("Forearm", Forearm);
    mesh("Thigh", [] {
        return Limb(THIGH, {{0.0, 0.068}, {0.3, 0.05}, {0.85, 0.036}, {0.95, 0.05}, {1.0, 0.045}}, 0.05, 802);
    });
    mesh("Shin", Shin);
    mesh("Final", FinalPose);

    auto clip = [&entries](const std::string& name, std::function<std::string()> make) {
        entries.push_back({"Animations/Monster/" + name, "monster", [make](const std::string& file) {
                               std::ofstream out(file + ".json", std::ios::binary);
                               out << make();
                               return static_cast<bool>(out);
                           }});
    };
    clip("Stand_NO_MOVE", [] { return Standing("Stand_NO_MOVE", 3.4, false); });
    clip("Idle", [] { return Standing("Idle", 3.4, true); });
    clip("Walk", Walk);
    clip("Attack", Attack);
}

}  // namespace tools
