#pragma once

namespace app {

// Registers the scene "demo": a dark hospital corridor with a few props, a flickering lamp,
// a walkable body with a flashlight on its camera, and a line of English and Russian text.
void RegisterDemoScene();

}  // namespace app
