/*
 * Decodes a mono or stereo Ogg Vorbis file block by block, appending each decoded block to
 * per-channel float vectors until the decoder reports the end.
 */
#include "tools/audio/OggVorbisReader.h"

#include <vorbis/vorbisfile.h>

namespace tools {

Signal OggVorbisReader::Read(const std::string& path, std::string& error) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        error = "cannot decode " + path;
        return {};
    }
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info != nullptr ? info->channels : 0;
    if (channels < 1 || channels > 2) {
        // ov_clear also closes the file that ov_fopen opened, so this early return needs it too.
        ov_clear(&file);
        error = path + " has an unexpected channel count";
        return {};
    }
    Signal out(channels, 0.0);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n < 0) {
            error = "decode error in " + path;
            break;
        }
        if (n == 0) {
            break;
        }
        for (int ch = 0; ch < channels; ++ch) {
            // The pcm pointers refer to the decoder's own buffers, which later reads may reuse, so
            // the samples are copied out now.
            out.Channel(ch).insert(out.Channel(ch).end(), pcm[ch], pcm[ch] + n);
        }
    }
    ov_clear(&file);
    return out;
}

}  // namespace tools
