#include "engine/core/Handles.h"

#include <vector>

namespace engine {

namespace {

// Handles are numbered from 1 up and never reused, so one bit per handle ever made tells which
// are alive: a reference checks its target with two loads, not a hash lookup (a million
// objects made over a session cost 128 KB).
struct HandleState {
    std::vector<std::uint64_t> aliveBits;  // bit (handle % 64) of word (handle / 64)
    std::uint64_t next = 0;
};

// Never destroyed: scenes still alive at exit free their objects after every static of ours
// may be gone, and each of them unregisters its handle.
HandleState& State() {
    static HandleState& state = *new HandleState;
    return state;
}

}  // namespace

std::uint64_t Handles::Register(const void* /*address*/) {
    HandleState& state = State();
    const std::uint64_t handle = ++state.next;
    const std::size_t word = static_cast<std::size_t>(handle / 64);
    if (word >= state.aliveBits.size()) state.aliveBits.resize(word + 1, 0);
    state.aliveBits[word] |= std::uint64_t{1} << (handle % 64);
    return handle;
}

void Handles::Unregister(std::uint64_t handle) {
    HandleState& state = State();
    const std::size_t word = static_cast<std::size_t>(handle / 64);
    if (word < state.aliveBits.size()) state.aliveBits[word] &= ~(std::uint64_t{1} << (handle % 64));
}

bool Handles::Alive(std::uint64_t handle) {
    const HandleState& state = State();
    const std::size_t word = static_cast<std::size_t>(handle / 64);
    return handle != 0 && word < state.aliveBits.size() && ((state.aliveBits[word] >> (handle % 64)) & 1u) != 0;
}

}  // namespace engine
