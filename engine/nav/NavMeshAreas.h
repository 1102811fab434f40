#pragma once

namespace engine {

// Polygon flags written into the navigation mesh; queries only visit walkable polygons.
inline constexpr unsigned short NAV_POLYGON_WALKABLE = 0x01;

}  // namespace engine
