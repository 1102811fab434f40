/*
 * Each lifecycle override passes a fixed word to Note, so probes sharing one vector leave a single
 * list showing the order of moments across objects.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace test {

// Records every moment it receives into a shared journal, as "name:moment".
class Probe : public engine::Component {
public:
    Probe(std::vector<std::string>& shared, std::string probeName) : journal(&shared), name(std::move(probeName)) {}

    // Not owned: the vector must outlive the probe, since OnDestroyed still writes to it.
    std::vector<std::string>* journal;
    std::string name;

protected:
    void Note(const char* moment) { journal->push_back(name + ":" + moment); }
    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnAfterFrame() override { Note("after"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }
};

}  // namespace test
