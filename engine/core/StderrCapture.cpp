/*
 * Points the stderr descriptor at an unlinked temporary file, then puts it back and splits what
 * landed there into lines. A savedStderr below zero means no capture is running, so Finish can be
 * called by hand and again by the destructor, and the second call does nothing.
 */
#include "engine/core/StderrCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

StderrCapture::StderrCapture() {
    char name[] = "/tmp/nightward-stderr-XXXXXX";
    captureFile = mkstemp(name);
    if (captureFile < 0) return;
    unlink(name);  // nobody else needs to find it; it goes away with the descriptor
    // Text stdio still holds was printed before the capture and must reach the old stderr.
    std::fflush(stderr);
    savedStderr = dup(STDERR_FILENO);
    if (savedStderr < 0 || dup2(captureFile, STDERR_FILENO) < 0) {
        if (savedStderr >= 0) close(savedStderr);
        savedStderr = -1;
        close(captureFile);
        captureFile = -1;
    }
}

StderrCapture::~StderrCapture() { Finish(); }

std::vector<std::string> StderrCapture::Finish() {
    std::vector<std::string> lines;
    if (savedStderr < 0) return lines;
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    savedStderr = -1;

    std::string text;
    char buffer[4096];
    if (lseek(captureFile, 0, SEEK_SET) == 0) {
        ssize_t count = 0;
        while ((count = read(captureFile, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(count));
    }
    close(captureFile);
    captureFile = -1;

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Blank lines are dropped: "a\n\nb" gives "a" and "b".
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
