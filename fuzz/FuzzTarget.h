#pragma once

// The two entry points of a fuzz target, as libFuzzer calls them (and ReplayMain.cpp does in
// ordinary builds).
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
