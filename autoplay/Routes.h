#pragma once

#include <string>
#include <vector>

#include "autoplay/Route.h"

namespace autoplay {

// The routes the bot knows. Whether a route can run is decided when asked, from the scenes the
// scene loader can find, so a route lights up when its level lands.
class Routes {
public:
    static std::vector<Route> All();
    // The route of that name, or nothing.
    static const Route* Find(const std::vector<Route>& routes, const std::string& name);
    // One line per route: its name, what it plays, and whether it can run now (and if not, why).
    static std::string Listing(const std::vector<Route>& routes);
};

}  // namespace autoplay
