/*
 * Holds a picture's pixels and lets a loaded one exist before they are decoded. Load reads the
 * file and its size, then hands the decode to the loader thread through a job that the texture
 * keeps in pending. While pending is set the size comes from the job; the first call that needs
 * pixels finishes the job, moves the result into image and clears pending. SetPixels drops the job
 * instead and raises the version, which makes the cached opacity stale.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/LoaderThread.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

// One picture file's decode, shared by its texture and the loader thread.
struct Texture::PendingDecode {
    std::string bytes;
    int width = 0;
    int height = 0;
    Image decoded;
    std::string failure;
    // The job owns its work, so the work may hold the job only weakly, or the two would keep each
    // other alive.
    std::shared_ptr<DeferredWork> work;
};

Texture::Texture(Image image_, std::string name_)
    : image(std::move(image_)), name(std::move(name_)), id(nextTextureId++) {}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    std::string failure;
    std::optional<std::string> bytes = FileSystem::ReadFile(path, &failure);
    if (!bytes) {
        Log::Error("Image: cannot read \"" + path + "\": " + (failure.empty() ? "no such file" : failure));
        return nullptr;
    }
    auto job = std::make_shared<PendingDecode>();
    if (!Image::ReadSize(*bytes, job->width, job->height)) {
        // Run only for the failure text it writes; the returned image is dropped.
        Image::Decode(*bytes, failure);
        Log::Error("Image: cannot read \"" + path + "\": " + failure);
        return nullptr;
    }
    job->bytes = std::move(*bytes);
    // A texture dropped before its turn drops its job, and the loader skips it.
    job->work = std::make_shared<DeferredWork>([weak = std::weak_ptr<PendingDecode>(job)] {
        const std::shared_ptr<PendingDecode> decode = weak.lock();
        if (!decode) return;
        decode->decoded = Image::Decode(decode->bytes, decode->failure);
        decode->bytes = {};
    });
    auto texture = std::make_shared<Texture>(Image{}, path);
    texture->pending = job;
    LoaderThread::Queue(job->work);
    return texture;
}

int Texture::Width() const { return pending ? pending->width : image.Width; }
int Texture::Height() const { return pending ? pending->height : image.Height; }

const Image& Texture::Pixels() const {
    if (pending) FinishDecode();
    return image;
}

void Texture::FinishDecode() const {
    // Must come before decoded and failure are read, since the loader thread may still be writing
    // them.
    pending->work->Finish();
    std::shared_ptr<PendingDecode> job = std::move(pending);
    pending.reset();
    if (job->decoded.IsEmpty()) Log::Error("Image: cannot read \"" + name + "\": " + job->failure);
    image = std::move(job->decoded);
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                        std::uint8_t a) {
    Image image;
    image.Width = width;
    image.Height = height;
    // Widened first so that the product is taken in size_t and not in int.
    image.Pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < image.Pixels.size(); i += 4) {
        image.Pixels[i] = r;
        image.Pixels[i + 1] = g;
        image.Pixels[i + 2] = b;
        image.Pixels[i + 3] = a;
    }
    return std::make_shared<Texture>(std::move(image), "solid");
}

bool Texture::IsOpaque() const {
    // Versions start at 1 and opaqueVersion at 0, so the first call always scans.
    if (opaqueVersion == version) return opaque;
    const Image& pixels = Pixels();
    opaque = !pixels.IsEmpty();
    for (std::size_t i = 3; opaque && i < pixels.Pixels.size(); i += 4) opaque = pixels.Pixels[i] == 255;
    opaqueVersion = version;
    return opaque;
}

void Texture::SetPixels(Image replacement) {
    pending.reset();
    image = std::move(replacement);
    ++version;
}

}  // namespace engine
