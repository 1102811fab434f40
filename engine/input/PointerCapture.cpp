/*
 * Keeps one flag for the whole program, false at first and after Reset, in a local static that
 * every call shares.
 */
#include "engine/input/PointerCapture.h"

namespace engine {

namespace {

bool& WantedState() {
    static bool wanted = false;
    return wanted;
}

}  // namespace

void PointerCapture::SetWanted(bool wanted) { WantedState() = wanted; }
bool PointerCapture::Wanted() { return WantedState(); }
void PointerCapture::Reset() { WantedState() = false; }

}  // namespace engine
