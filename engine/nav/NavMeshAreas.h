#pragma once

namespace engine {

// Polygon flags written into the navigation mesh; queries only visit walkable polygons.
inline constexpr unsigned short NAV_POLYGON_WALKABLE = 0x01;

// The area of polygons inside a gate's volume (a doorway): built as polygons of their own, so
// switching them off closes the doorway and nothing beside it. Other floor keeps Recast's
// walkable area (63).
inline constexpr unsigned char NAV_AREA_GATE = 2;

}  // namespace engine
