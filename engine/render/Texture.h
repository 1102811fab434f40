#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Repeat, Clamp };

// A picture for materials, sprites and the overlay. The pixels stay on the CPU side as well, so
// headless runs know the size and tests can read them back.
class Texture {
public:
    explicit Texture(Image image, std::string name = {});

    // Loads a picture file: its size at once, its pixels decoded on the loader thread, or by the
    // first call of Pixels() that comes before, so a scene load does not wait for pictures it
    // shows later (the notes). nullptr (with a log line) when the file cannot be read or is not
    // a picture; one damaged past its header becomes an empty picture, with one log line when
    // its pixels are asked for.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // A texture of one colour, for tests and placeholders.
    static std::shared_ptr<Texture> Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                          std::uint8_t a = 255);

    const std::string& Name() const { return name; }
    int Width() const;
    int Height() const;
    // Waits for the picture's decode when it has not finished.
    const Image& Pixels() const;
    // Replace the pixels; the GPU copy follows on the next frame.
    void SetPixels(Image replacement);
    // True when every pixel is fully opaque (and there is at least one); worked out once a
    // version of the pixels.
    bool IsOpaque() const;

    TextureFilter Filter = TextureFilter::Bilinear;
    TextureWrap Wrap = TextureWrap::Repeat;

    std::uint64_t Id() const { return id; }
    std::uint64_t Version() const { return version; }

private:
    struct PendingDecode;
    void FinishDecode() const;

    mutable Image image;
    mutable std::shared_ptr<PendingDecode> pending;
    std::string name;
    std::uint64_t id;
    std::uint64_t version = 1;
    mutable std::uint64_t opaqueVersion = 0;  // the version `opaque` was worked out for
    mutable bool opaque = false;
};

}  // namespace engine
