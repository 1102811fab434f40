/*
 * Builds furniture and other set pieces out of axis-aligned boxes with a material apiece. A table
 * maps a kind's name to a small function that appends the boxes, and PropParts looks the name up
 * and runs that function on the caller's list. PropKinds reads the same table, so a kind added
 * there can at once be built and shows up in the list of names. Nothing here places or turns a
 * prop: coordinates are relative to its own origin, and the table is the only state, built once
 * and then only read.
 */
#include "tools/level/LevelProps.h"

#include <map>

namespace tools {

namespace {

using engine::Vector3;

using Maker = std::function<void(float width, std::vector<PropPart>&)>;

// Corners are taken as given, so `min` must be the lower one on all three axes. The part keeps
// `picture` at its default of false and is tiled; kinds that show one whole picture push their
// part directly to set the flag.
void Add(std::vector<PropPart>& parts, Vector3 min, Vector3 max, const char* material) {
    parts.push_back({{min, max}, material});
}

// Four square legs under a top of the given size.
void Legs(std::vector<PropPart>& parts, float halfX, float halfZ, float height, float thick, const char* material) {
    // The far legs start at half minus `thick`, so their outer sides are flush with the top's
    // edges. For the bed, halfX 0.45 and thick 0.05 give legs from -0.45 to -0.40 and from 0.40 to
    // 0.45.
    for (const float x : {-halfX, halfX - thick}) {
        for (const float z : {-halfZ, halfZ - thick}) Add(parts, {x, 0, z}, {x + thick, height, z + thick}, material);
    }
}

// Built on the first call and shared afterwards; as a function's static it does not depend on the
// order in which other globals are set up. Makers with an unnamed first parameter have a fixed
// size and ignore the width. Those that use it mostly spread from -w/2 to w/2, so it has to be
// positive for min to stay below max.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = {
        {"bed", [](float, std::vector<PropPart>& p) {
             Legs(p, 0.45f, 1.0f, 0.4f, 0.05f, "metal");
             Add(p, {-0.45f, 0.4f, -1.0f}, {0.45f, 0.48f, 1.0f}, "metal");
             Add(p, {-0.43f, 0.48f, -0.97f}, {0.43f, 0.64f, 0.97f}, "mattress");
             Add(p, {-0.3f, 0.64f, 0.62f}, {0.3f, 0.74f, 0.92f}, "linen");
             // The head end is at +z, with the pillow, and its board reaches 1.05 against 0.8 at
             // the foot. Both boards stand just beyond the mattress, which ends at 0.97.
             Add(p, {-0.45f, 0.4f, 0.97f}, {0.45f, 1.05f, 1.02f}, "metal");
             Add(p, {-0.45f, 0.4f, -1.02f}, {0.45f, 0.8f, -0.97f}, "metal");
         }},
        {"curtain", [](float w, std::vector<PropPart>& p) {
             // A hospital curtain on its rail, hanging to a hand above the floor.
             Add(p, {-w * 0.5f, 0.25f, -0.02f}, {w * 0.5f, 2.45f, 0.02f}, "curtain");
             Add(p, {-w * 0.5f, 2.45f, -0.03f}, {w * 0.5f, 2.5f, 0.03f}, "metal");
         }},
        {"gurney", [](float, std::vector<PropPart>& p) {
             Legs(p, 0.35f, 0.95f, 0.8f, 0.04f, "steel");
             Add(p, {-0.35f, 0.8f, -0.95f}, {0.35f, 0.86f, 0.95f}, "steel");
             Add(p, {-0.33f, 0.86f, -0.9f}, {0.33f, 0.94f, 0.9f}, "linen");
             Add(p, {-0.33f, 0.2f, -0.9f}, {0.33f, 0.23f, 0.9f}, "steel");
         }},
        {"chambers", [](float w, std::vector<PropPart>& p) {
             // A wall of cold chambers: a steel block, three rows of doors with their handles.
             Add(p, {-w * 0.5f, 0, -0.4f}, {w * 0.5f, 2.2f, 0.4f}, "steel");
             // Rounded down, so that a column is never narrower than about 0.8; the remainder
             // widens the columns instead of leaving a gap. A width of 2.0 gives 2 columns of 1.0.
             // Below 0.8 there are no columns, the loop does not run and the plain block is all
             // that is made.
             const int columns = static_cast<int>(w / 0.8f);
             const float cell = w / static_cast<float>(columns);
             for (int c = 0; c < columns; ++c) {
                 for (int r = 0; r < 3; ++r) {
                     // The 0.06 margin on both sides leaves 0.12 between neighbouring doors: at
                     // width 2.0 the first runs from -0.94 to -0.06 and the second starts at 0.06.
                     const float x0 = -w * 0.5f + cell * static_cast<float>(c) + 0.06f, x1 = x0 + cell - 0.12f;
                     // Rows repeat every 0.68 with doors 0.58 high. The third spans 1.51 to 2.09,
                     // still under the block's top at 2.2, so changing the row count or the pitch
                     // means changing the block too.
                     const float y0 = 0.15f + 0.68f * static_cast<float>(r), y1 = y0 + 0.58f;
                     Add(p, {x0, y0, 0.4f}, {x1, y1, 0.43f}, "chamber_door");
                     Add(p, {x1 - 0.14f, (y0 + y1) * 0.5f - 0.03f, 0.43f}, {x1 - 0.04f, (y0 + y1) * 0.5f + 0.03f, 0.48f}, "metal");
                 }
             }
         }},
        {"counter", [](float w, std::vector<PropPart>& p) {
             Add(p, {-w * 0.5f, 0, -0.3f}, {w * 0.5f, 1.0f, 0.3f}, "wood");
             // The top overhangs by 0.03 at the sides and back but 0.06 at the front, which is +z.
             Add(p, {-w * 0.5f - 0.03f, 1.0f, -0.33f}, {w * 0.5f + 0.03f, 1.05f, 0.36f}, "laminate");
         }},
        {"bench", [](float w, std::vector<PropPart>& p) {
             Add(p, {-w * 0.5f, 0.38f, -0.2f}, {w * 0.5f, 0.44f, 0.2f}, "wood");
             // The backrest is at -z, so whoever sits here looks along +z, as on the chair and the
             // sofa.
             Add(p, {-w * 0.5f, 0.44f, -0.22f}, {w * 0.5f, 0.9f, -0.18f}, "wood");
             for (const float x : {-w * 0.5f + 0.05f, w * 0.5f - 0.1f}) Add(p, {x, 0, -0.2f}, {x + 0.05f, 0.38f, 0.2f}, "metal");
         }},
        {"desk", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.7f, 0.72f, -0.35f}, {0.7f, 0.76f, 0.35f}, "wood");
             Add(p, {-0.7f, 0, -0.35f}, {-0.66f, 0.72f, 0.35f}, "wood");
             // A solid pedestal on one side and a thin panel on the other leave knee room between
             // x -0.66 and 0.2.
             Add(p, {0.2f, 0, -0.35f}, {0.7f, 0.72f, 0.35f}, "wood");
             Add(p, {-0.3f, 0.76f, 0.0f}, {0.05f, 0.79f, 0.25f}, "paper");
         }},
        {"chair", [](float, std::vector<PropPart>& p) {
             Legs(p, 0.22f, 0.22f, 0.45f, 0.03f, "metal");
             Add(p, {-0.22f, 0.45f, -0.22f}, {0.22f, 0.5f, 0.22f}, "vinyl");
             Add(p, {-0.22f, 0.5f, -0.25f}, {0.22f, 0.95f, -0.21f}, "vinyl");
         }},
        {"shelf", [](float w, std::vector<PropPart>& p) {
             for (const float x : {-w * 0.5f, w * 0.5f - 0.04f}) Add(p, {x, 0, -0.2f}, {x + 0.04f, 2.0f, 0.2f}, "metal");
             for (int i = 0; i < 4; ++i) {
                 // Boards come at 0.1, 0.7, 1.3 and 1.9, the last just below the tops of the
                 // uprights at 2.0.
                 const float y = 0.1f + 0.6f * static_cast<float>(i);
                 Add(p, {-w * 0.5f, y, -0.2f}, {w * 0.5f, y + 0.03f, 0.2f}, "metal");
                 // Cartons stand on the lower three boards only, as nothing is above the fourth to
                 // hold them in. The middle one is shorter to break the repetition: at width 2 it
                 // ends at x 0.1 where the others end at 0.4.
                 if (i < 3) Add(p, {-w * 0.3f, y + 0.03f, -0.15f}, {w * (i == 1 ? 0.05f : 0.2f), y + 0.33f, 0.15f}, "cardboard");
             }
         }},
        {"locker", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.3f, 0, -0.25f}, {0.3f, 1.9f, 0.25f}, "metal");
             // The two doors stop 0.01 short of the middle on either side, and the 0.02 gap reads
             // as the seam between them.
             Add(p, {0.01f, 0.05f, 0.25f}, {0.28f, 1.85f, 0.27f}, "steel");
             Add(p, {-0.28f, 0.05f, 0.25f}, {-0.01f, 1.85f, 0.27f}, "steel");
         }},
        {"toilet", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.2f, 0, -0.1f}, {0.2f, 0.42f, 0.45f}, "ceramic");
             Add(p, {-0.22f, 0.42f, -0.15f}, {0.22f, 0.8f, 0.0f}, "ceramic");
         }},
        {"sink", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.3f, 0.75f, -0.25f}, {0.3f, 0.9f, 0.25f}, "ceramic");
             Add(p, {-0.06f, 0, -0.25f}, {0.06f, 0.75f, -0.1f}, "ceramic");
             Add(p, {-0.25f, 1.05f, -0.26f}, {0.25f, 1.6f, -0.24f}, "mirror");
         }},
        {"stall", [](float w, std::vector<PropPart>& p) {
             // A toilet cubicle's side panel, open at the front.
             Add(p, {-0.02f, 0.15f, -w * 0.5f}, {0.02f, 2.0f, w * 0.5f}, "laminate");
         }},
        {"steel_table", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.1f, 0, -0.1f}, {0.1f, 0.85f, 0.1f}, "steel");
             Add(p, {-0.4f, 0.85f, -1.0f}, {0.4f, 0.92f, 1.0f}, "steel");
             // Raised lips along the two long sides, outside the slab rather than on it, so the
             // full top stays 0.8 wide.
             Add(p, {-0.45f, 0.92f, -1.0f}, {-0.4f, 0.97f, 1.0f}, "steel");
             Add(p, {0.4f, 0.92f, -1.0f}, {0.45f, 0.97f, 1.0f}, "steel");
         }},
        {"trolley", [](float, std::vector<PropPart>& p) {
             Legs(p, 0.3f, 0.2f, 0.9f, 0.03f, "steel");
             // The highest shelf starts at 0.9, exactly where the legs end, and the carton rests
             // on its upper side at 0.93.
             for (const float y : {0.2f, 0.55f, 0.9f}) Add(p, {-0.3f, y, -0.2f}, {0.3f, y + 0.03f, 0.2f}, "steel");
             Add(p, {-0.2f, 0.93f, -0.1f}, {0.0f, 1.05f, 0.05f}, "cardboard");
         }},
        {"boxes", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.4f, 0, -0.3f}, {0.2f, 0.45f, 0.3f}, "cardboard");
             Add(p, {0.25f, 0, -0.2f}, {0.65f, 0.35f, 0.2f}, "cardboard");
             // Stacked on the larger carton, whose top is at 0.45; the two heights must change
             // together.
             Add(p, {-0.3f, 0.45f, -0.2f}, {0.1f, 0.75f, 0.2f}, "cardboard");
         }},
        {"papers", [](float w, std::vector<PropPart>& p) {
             // Sheets scattered on the floor, a millimetre above it so they never flicker.
             for (int i = 0; i < 4; ++i) {
                 // Odd and even sheets lie in separate rows, one ending at z 0.15 and the other
                 // starting at 0.2, so neighbours do not overlap in the same plane even when a
                 // small width brings them close in x.
                 const float x = -w * 0.5f + w * 0.27f * static_cast<float>(i), z = (i % 2 ? 0.2f : -0.15f);
                 Add(p, {x, 0.002f, z}, {x + 0.21f, 0.004f, z + 0.3f}, "paper");
             }
         }},
        {"filing", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.25f, 0, -0.3f}, {0.25f, 1.3f, 0.3f}, "metal");
             for (int i = 0; i < 4; ++i) {
                 const float y = 0.05f + 0.31f * static_cast<float>(i);
                 Add(p, {-0.2f, y + 0.12f, 0.3f}, {0.2f, y + 0.16f, 0.33f}, "steel");
             }
         }},
        {"drip_stand", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.2f, 0, -0.2f}, {0.2f, 0.05f, 0.2f}, "steel");
             Add(p, {-0.015f, 0.05f, -0.015f}, {0.015f, 1.9f, 0.015f}, "steel");
             Add(p, {-0.07f, 1.6f, -0.03f}, {0.07f, 1.8f, 0.03f}, "linen");
         }},
        {"sofa", [](float w, std::vector<PropPart>& p) {
             Add(p, {-w * 0.5f, 0, -0.4f}, {w * 0.5f, 0.45f, 0.4f}, "vinyl");
             Add(p, {-w * 0.5f, 0.45f, -0.4f}, {w * 0.5f, 0.9f, -0.2f}, "vinyl");
         }},
        {"pillar", [](float w, std::vector<PropPart>& p) {
             Add(p, {-w * 0.5f, 0, -w * 0.5f}, {w * 0.5f, 3.2f, w * 0.5f}, "plaster");
         }},
        {"sheet", [](float, std::vector<PropPart>& p) {
             // A note: one sheet lying on whatever it is placed on.
             Add(p, {-0.105f, 0, -0.15f}, {0.105f, 0.006f, 0.15f}, "paper");
         }},
        {"padlock", [](float, std::vector<PropPart>& p) {
             // A combination padlock hanging from a hasp: its body, the four dial rings standing
             // proud of it front and back, and the shackle through the staple above.
             Add(p, {-0.05f, -0.045f, -0.017f}, {0.05f, 0.03f, 0.017f}, "padlock");
             for (int ring = 0; ring < 4; ++ring) {
                 // Ring centres fall at -0.0375, -0.0125, 0.0125 and 0.0375. With a half width of
                 // 0.01 there is 0.005 between rings, and the outer edges at 0.0475 stay within
                 // the body's 0.05.
                 const float x = -0.0375f + 0.025f * static_cast<float>(ring);
                 Add(p, {x - 0.01f, -0.036f, -0.023f}, {x + 0.01f, 0.02f, 0.023f}, "padlock");
             }
             // The shackle's legs start at the body's top, 0.03, and end at 0.085, where the
             // crossbar joins them.
             for (const float x : {-0.036f, 0.026f}) Add(p, {x, 0.03f, -0.005f}, {x + 0.01f, 0.085f, 0.005f}, "padlock");
             Add(p, {-0.036f, 0.085f, -0.005f}, {0.036f, 0.095f, 0.005f}, "padlock");
             // The hasp's plate on the door behind it.
             Add(p, {-0.03f, 0.04f, 0.03f}, {0.03f, 0.16f, 0.036f}, "metal");
         }},
        {"key", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.02f, 0, -0.06f}, {0.02f, 0.01f, 0.02f}, "brass");
             Add(p, {-0.035f, 0, 0.02f}, {0.035f, 0.012f, 0.08f}, "brass");
         }},
        {"axe", [](float, std::vector<PropPart>& p) {
             // An axe driven into a door frame: the haft sticks out, the head is half buried.
             Add(p, {-0.02f, -0.02f, 0}, {0.02f, 0.02f, 0.75f}, "wood");
             // The head reaches from z -0.05 to 0.09 while the haft begins at 0, so the origin
             // belongs on the frame's surface and the negative part sinks into it.
             Add(p, {-0.015f, -0.12f, -0.05f}, {0.015f, 0.1f, 0.09f}, "steel");
         }},
        {"stain", [](float w, std::vector<PropPart>& p) {
             // A mark on a wall (old blood, scratches): its picture, a hair in front of the wall,
             // centred where the object stands.
             p.push_back({{{-w * 0.5f, -w * 0.5f, -0.004f}, {w * 0.5f, w * 0.5f, 0.0f}}, "blood", true});
         }},
        {"puddle", [](float w, std::vector<PropPart>& p) {
             // Laid flat with its underside at 0.001, clear of the floor's own plane.
             p.push_back({{{-w * 0.5f, 0.001f, -w * 0.5f}, {w * 0.5f, 0.003f, w * 0.5f}}, "blood_pool", true});
         }},
        {"photo", [](float, std::vector<PropPart>& p) {
             Add(p, {-0.3f, 0, -0.02f}, {0.3f, 0.4f, 0.0f}, "wood");
             // The picture lies on the frame's -z side and leaves a 0.04 border of wood. Like the
             // stain and the window, this piece has its back at z 0 and shows towards -z, unlike
             // the lockers and cabinets, whose fronts are at +z.
             p.push_back({{{-0.26f, 0.04f, -0.025f}, {0.26f, 0.36f, -0.02f}}, "photo", true});
         }},
        {"window", [](float w, std::vector<PropPart>& p) {
             // A window onto the night, barred.
             Add(p, {-w * 0.5f, 0, -0.01f}, {w * 0.5f, 1.2f, 0.0f}, "night");
             // Six bars for five equal gaps, hence `<=`. Taking off 0.015, half a bar, centres
             // them on the divisions: at width 1 they sit at -0.5, -0.3 and so on to 0.5.
             for (int i = 0; i <= 5; ++i) {
                 const float x = -w * 0.5f + w * static_cast<float>(i) / 5.0f - 0.015f;
                 Add(p, {x, 0, -0.06f}, {x + 0.03f, 1.2f, -0.03f}, "metal");
             }
             // The sill lies below y 0, so the origin is the bottom edge of the pane and not of
             // the whole piece.
             Add(p, {-w * 0.5f - 0.05f, -0.05f, -0.08f}, {w * 0.5f + 0.05f, 0.0f, 0.0f}, "plaster");
         }},
        {"fan_blades", [](float, std::vector<PropPart>& p) {
             // The parts hang below the origin and are centred on the vertical axis, so the piece
             // can turn about it without wobbling. The hub also encloses the square where the two
             // blades cross at the same height, hiding their coinciding faces.
             Add(p, {-0.08f, -0.12f, -0.08f}, {0.08f, 0.0f, 0.08f}, "metal");
             Add(p, {-0.6f, -0.1f, -0.06f}, {0.6f, -0.08f, 0.06f}, "wood");
             Add(p, {-0.06f, -0.1f, -0.6f}, {0.06f, -0.08f, 0.6f}, "wood");
         }},
        {"figure", [](float w, std::vector<PropPart>& p) {
             // A gaunt standing figure, `w` times a tall man, arms hanging long.
             const float k = w;
             // Here the width is a scale on all coordinates, not a size in metres: 1 gives a
             // figure 2.0 tall, 1.2 one of 2.4. A number added without `k` would drift out of
             // place at other scales.
             Add(p, {-0.2f * k, 0, -0.08f * k}, {-0.06f * k, 0.95f * k, 0.08f * k}, "skin");
             Add(p, {0.06f * k, 0, -0.08f * k}, {0.2f * k, 0.95f * k, 0.08f * k}, "skin");
             Add(p, {-0.24f * k, 0.95f * k, -0.12f * k}, {0.24f * k, 1.65f * k, 0.12f * k}, "skin");
             Add(p, {-0.36f * k, 0.7f * k, -0.06f * k}, {-0.25f * k, 1.62f * k, 0.06f * k}, "skin");
             Add(p, {0.25f * k, 0.7f * k, -0.06f * k}, {0.36f * k, 1.62f * k, 0.06f * k}, "skin");
             Add(p, {-0.06f * k, 1.65f * k, -0.05f * k}, {0.06f * k, 1.72f * k, 0.05f * k}, "skin");
             Add(p, {-0.12f * k, 1.72f * k, -0.13f * k}, {0.12f * k, 2.0f * k, 0.11f * k}, "skin");
             // The eyes start on the face's front at 0.11 and stand out by 0.005, both scaled, so
             // they are not lost in the head; the figure looks along +z.
             Add(p, {-0.08f * k, 1.84f * k, 0.11f * k}, {-0.03f * k, 1.87f * k, 0.115f * k}, "eyes");
             Add(p, {0.03f * k, 1.84f * k, 0.11f * k}, {0.08f * k, 1.87f * k, 0.115f * k}, "eyes");
         }},
        {"crate", [](float w, std::vector<PropPart>& p) {
             // The width serves as height and depth too, making a cube that stands on the floor.
             Add(p, {-w * 0.5f, 0, -w * 0.5f}, {w * 0.5f, w, w * 0.5f}, "wood");
         }},
    };
    return makers;
}

}  // namespace

// Parts are appended after whatever the list already holds, so several props can share one list,
// and an unknown kind leaves it untouched. The match is exact, including case.
bool PropParts(const std::string& kind, float width, std::vector<PropPart>& parts) {
    const auto found = Makers().find(kind);
    if (found == Makers().end()) return false;
    found->second(width, parts);
    return true;
}

std::string PropKinds() {
    std::string kinds;
    // The map is ordered by name, so the list comes out alphabetical, beginning "axe, bed, bench".
    // The separator is skipped while the string is still empty, which avoids a leading comma.
    for (const auto& [name, maker] : Makers()) kinds += (kinds.empty() ? "" : ", ") + name;
    return kinds;
}

}  // namespace tools
