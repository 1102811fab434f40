#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/render/FrameStats.h"

namespace app {

// Each frame's wall time beside where the first camera stood and what it drew, so a run through
// the level shows which views are slow. A frame's line is written when the next one starts.
class FrameTimeLog {
public:
    // No path, no file: every call then does nothing.
    explicit FrameTimeLog(const std::string& path);
    void Remember(const engine::FrameStats& stats, float renderScale);
    // Whether Remember is wanted: it needs every frame's counts.
    bool Writes() const { return file != nullptr; }
    void Write(double milliseconds);
    // Finishes the file; false (logged) when any of it could not be written. True without a file.
    bool Close();

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file;
    std::string path;
    bool pending = false;
    long long frame = 0;
    engine::Vector3 place;
    float heading = 0;
    int draws = 0, triangles = 0;
    float scale = 1.0f;
};

}  // namespace app
