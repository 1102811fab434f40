#include "engine/render/Texture.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(Image image_, std::string name_) : image(std::move(image_)), name(std::move(name_)), id(nextTextureId++) {}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    Image image = Image::Load(path);
    if (image.IsEmpty()) return nullptr;
    return std::make_shared<Texture>(std::move(image), path);
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                        std::uint8_t a) {
    Image image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < image.Pixels.size(); i += 4) {
        image.Pixels[i] = r;
        image.Pixels[i + 1] = g;
        image.Pixels[i + 2] = b;
        image.Pixels[i + 3] = a;
    }
    return std::make_shared<Texture>(std::move(image), "solid");
}

void Texture::SetPixels(Image replacement) {
    image = std::move(replacement);
    ++version;
}

}  // namespace engine
