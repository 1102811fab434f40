#pragma once

#include <cstdint>

namespace engine {

// Every scene object and component has a handle for as long as it exists, so a reference can
// tell that what it points at has gone (a destroyed door, a removed monster).
class Handles {
public:
    static std::uint64_t Register(const void* address);
    static void Unregister(std::uint64_t handle);
    static bool Alive(std::uint64_t handle);
};

}  // namespace engine
