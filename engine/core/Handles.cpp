#include "engine/core/Handles.h"

#include <unordered_set>

namespace engine {

namespace {

struct HandleState {
    std::unordered_set<std::uint64_t> alive;
    std::uint64_t next = 0;
};

HandleState& State() {
    static HandleState state;
    return state;
}

}  // namespace

std::uint64_t Handles::Register(const void* /*address*/) {
    HandleState& state = State();
    const std::uint64_t handle = ++state.next;
    state.alive.insert(handle);
    return handle;
}

void Handles::Unregister(std::uint64_t handle) { State().alive.erase(handle); }

bool Handles::Alive(std::uint64_t handle) { return handle != 0 && State().alive.count(handle) > 0; }

}  // namespace engine
