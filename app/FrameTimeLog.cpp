/*
 * Pairs what a frame drew with how long it took, one text line per drawn frame. GameLoop calls
 * Write at the start of a frame and Remember after drawing, so the time passed to Write belongs to
 * the frame remembered before it.
 */
#include "app/FrameTimeLog.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"

using namespace engine;

namespace app {

FrameTimeLog::FrameTimeLog(const std::string& target) : path(target) {
    if (path.empty()) return;
    file.reset(std::fopen(path.c_str(), "w"));
    if (!file)
        Log::Error("nightward: cannot write the frame times to \"" + path + "\"");
    else
        std::fputs("# frame ms x y z heading draws triangles scale\n", file.get());
}

void FrameTimeLog::Remember(const FrameStats& stats, float renderScale) {
    pending = true;
    scale = renderScale;
    draws = stats.DrawCalls;
    triangles = stats.Triangles;
    // Without a camera the line must not repeat the previous frame's place and heading.
    place = {};
    heading = 0;
    if (!stats.Cameras.empty() && stats.Cameras.front().Source) {
        const Transform& transform = stats.Cameras.front().Source->GetTransform();
        place = transform.Position();
        heading = transform.EulerAngles().y;
    }
}

void FrameTimeLog::Write(double milliseconds) {
    if (!file || !pending) return;
    // A frame that was not drawn remembers nothing, so the next Write adds no line and its number
    // counts lines, not loop frames.
    pending = false;
    std::fprintf(file.get(), "%lld %.3f %.2f %.2f %.2f %.0f %d %d %.2f\n", ++frame, milliseconds, place.x, place.y,
                 place.z, heading, draws, triangles, scale);
}

bool FrameTimeLog::Close() {
    // No path means nothing was asked for, a success; a path without a file means the opening
    // failed.
    if (!file) return path.empty();
    // A full disk may refuse only the last buffer, at the close.
    const bool failed = std::ferror(file.get()) != 0;
    // release() keeps Closer from closing the handle again and lets fclose's result be checked.
    const bool closed = std::fclose(file.release()) == 0;
    if (!failed && closed) return true;
    Log::Error("nightward: the frame times could not be written whole to \"" + path + "\" (is the disk full?)");
    return false;
}

}  // namespace app
