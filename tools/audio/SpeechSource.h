#pragma once

#include <string>

#include "tools/audio/Signal.h"

namespace tools {

// Voices come from the system's speech synthesizer (espeak-ng), read back as a mono signal.
class SpeechSource {
public:
    struct Request {
        std::string voice;  // e.g. "en+whisper", "ru+f3"
        std::string text;
        int wordsPerMinute = 140;
        int pitch = 50;  // 0..99
        int amplitude = 100;
    };

    // `program` is the path of espeak-ng. Returns an empty signal (and a reason) on failure.
    static Signal Speak(const std::string& program, const Request& request, std::string& error);
    // Parses a 16-bit PCM WAV held in memory and brings it to 44.1 kHz.
    static Signal FromWav(const std::string& bytes, std::string& error);
};

}  // namespace tools
