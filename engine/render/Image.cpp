/*
 * Decodes picture files into RGBA pixels, writes them as PNG and shrinks them level by level. Load
 * reads the whole file and hands its bytes to Decode, which checks the byte count and the header's
 * size through ReadSize before stb_image decodes, then copies the decoder's buffer into the
 * vector. Decode reports failure as an empty image plus a reason and logs nothing; Load and
 * SavePng do the logging.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

// The decoder's reason, fit for a log line: it may quote bytes of the damaged file (the type of an
// unknown chunk), which are shown as '?'.
std::string DecoderReason() {
    const char* reason = stbi_failure_reason();
    std::string text = reason ? reason : "";
    for (char& c : text) {
        // Bytes above 127 are caught whether char is signed (negative, so below the space) or
        // unsigned (above '~').
        if (c < ' ' || c > '~') c = '?';
    }
    return text.empty() ? "the data is damaged" : text;
}

}  // namespace

Image Image::Load(const std::string& path) {
    std::string failure;
    const std::optional<std::string> bytes = FileSystem::ReadFile(path, &failure);
    if (!bytes) {
        Log::Error("Image: cannot read \"" + path + "\": " + (failure.empty() ? "no such file" : failure));
        return Image{};
    }
    Image image = Decode(*bytes, failure);
    if (image.IsEmpty()) Log::Error("Image: cannot read \"" + path + "\": " + failure);
    return image;
}

Image Image::Decode(const std::string& bytes, std::string& failure) {
    Image image;
    // stb_image takes the length as an int, so a larger count would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        failure = "it is too large";
        return Image{};
    }
    int channels = 0;
    // A few damaged header bytes can claim a picture of gigabytes, which the decoder would try to
    // allocate: the size is looked at first.
    if (int width = 0, height = 0;
        ReadSize(bytes, width, height) && static_cast<long long>(width) * height > MAX_PIXELS) {
        // Exactly 8192 x 8192 passes, while 8193 x 8192 ends here. When ReadSize fails the limit
        // is not tested, and the decoder below gives the reason.
        failure = "it claims " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, more than any picture the game draws";
        return Image{};
    }
    // The final 4 makes the decoder deliver RGBA whatever the file stores; channels only receives
    // the file's own count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &image.Width, &image.Height, &channels, 4);
    if (data == nullptr) {
        failure = DecoderReason();
        return Image{};
    }
    // The decoder hands back a picture of no width or height for some damaged headers.
    if (image.Width <= 0 || image.Height <= 0) {
        // The buffer belongs to stb_image until freed, so this exit must release it too.
        stbi_image_free(data);
        failure = "its header gives it no pixels";
        return Image{};
    }
    image.Pixels.assign(data, data + static_cast<std::size_t>(image.Width) * image.Height * 4);
    stbi_image_free(data);
    return image;
}

bool Image::ReadSize(const std::string& bytes, int& width, int& height) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    int channels = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                                 &height, &channels) != 0 &&
           width > 0 && height > 0;
}

bool Image::SavePng(const std::string& path) const {
    // Pixels can be changed apart from Width and Height; the encoder would read past the end of a
    // vector that is too short.
    if (IsEmpty() || Pixels.size() < static_cast<std::size_t>(Width) * Height * 4) {
        Log::Error("Image: nothing to write to \"" + path + "\"");
        return false;
    }
    // Encoded in memory and written by us: stbi's own file writer never looks at fwrite or
    // fclose, so a full disk would pass for a written picture.
    std::string png;
    // Captures nothing, so that it converts to the plain function pointer stb wants; the string
    // travels through context instead.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, Width, Height, 4, Pixels.data(), Width * 4) == 0) {
        Log::Error("Image: cannot encode \"" + path + "\"");
        return false;
    }
    std::string failure;
    if (!FileSystem::WriteFile(path, png, &failure)) {
        Log::Error("Image: cannot write \"" + path + "\": " + failure);
        return false;
    }
    return true;
}

Color Image::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return Color::Clear();
    // Rows are packed without padding: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * Width + x) * 4;
    return {Pixels[at] / 255.0f, Pixels[at + 1] / 255.0f, Pixels[at + 2] / 255.0f, Pixels[at + 3] / 255.0f};
}

Image Image::HalfSize() const {
    Image half;
    // A width of 5 gives 2, leaving out column 4; a width of 1 stays 1, so a long thin picture can
    // go on shrinking along its other side.
    half.Width = Width > 1 ? Width / 2 : 1;
    half.Height = Height > 1 ? Height / 2 : 1;
    half.Pixels.resize(static_cast<std::size_t>(half.Width) * half.Height * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(Width) * 4;
    for (int y = 0; y < half.Height; ++y) {
        // The clamps matter only for a side of 1: with Height 1, top and bottom are both row 0,
        // which then counts twice in the mean.
        const std::uint8_t* top = Pixels.data() + static_cast<std::size_t>(std::min(2 * y, Height - 1)) * rowBytes;
        const std::uint8_t* bottom =
            Pixels.data() + static_cast<std::size_t>(std::min(2 * y + 1, Height - 1)) * rowBytes;
        std::uint8_t* out = half.Pixels.data() + static_cast<std::size_t>(y) * half.Width * 4;
        for (int x = 0; x < half.Width; ++x) {
            const std::size_t left = static_cast<std::size_t>(std::min(2 * x, Width - 1)) * 4;
            const std::size_t right = static_cast<std::size_t>(std::min(2 * x + 1, Width - 1)) * 4;
            for (int c = 0; c < 4; ++c) {
                const int sum = top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c];
                // Adding 2 rounds to nearest: 10, 10, 11 and 11 sum to 42 and give 11, not 10.
                // Four times 255 still gives 255, so the cast loses nothing.
                out[x * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

}  // namespace engine
