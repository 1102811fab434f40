/*
 * Encodes a mono or stereo signal to an Ogg Vorbis file. Samples go in chunks to the Vorbis
 * analysis, which yields blocks, then packets; the Ogg stream gathers packets into pages, and
 * WritePage puts those on disk. The three header packets go first, and an empty chunk at the end
 * tells the encoder to finish. Write errors are remembered in one flag, so the encoder is still
 * run down and its state released.
 */
#include "tools/audio/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace tools {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A page has separate header and body buffers; a short write of either counts as failure.
bool WritePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) ==
               static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool OggVorbisWriter::Write(const std::string& path, const Signal& signal, float quality, std::uint32_t serial,
                            std::string& error) {
    if (signal.Channels() < 1 || signal.Channels() > 2 || signal.Frames() == 0) {
        error = "nothing to encode for " + path;
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, signal.Channels(), Signal::SampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        error = "vorbis encoder refused its settings for " + path;
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The mask drops the top bit, so the serial fits a non-negative int.
    ogg_stream_init(&stream, static_cast<int>(serial & 0x7fffffff));

    bool ok = true;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out even if they don't fill a page, so audio data starts on a
    // fresh page as the format requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        ok = ok && WritePage(file.get(), page);
    }

    constexpr std::size_t chunk = 4096;
    std::size_t pos = 0;
    bool ended = false;
    while (!ended) {
        // 10000 frames go in as 4096, 4096 and 1808; the fourth pass gets 0 and signals the end.
        const std::size_t n = std::min(chunk, signal.Frames() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (int ch = 0; ch < signal.Channels(); ++ch) {
                std::copy_n(signal.Channel(ch).begin() + static_cast<std::ptrdiff_t>(pos), n, buffer[ch]);
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // pageout gives a page once enough data has gathered; the flush after the main
                // loop writes what is left.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    ok = ok && WritePage(file.get(), page);
                    if (ogg_page_eos(&page) != 0) {
                        ended = true;
                    }
                }
            }
        }
        // The end was signalled and the blocks drained, so stop even if no end-of-stream page came
        // out here.
        if (n == 0) {
            ended = true;
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) {
        ok = ok && WritePage(file.get(), page);
    }

    // Release in reverse order of setup: the block depends on the dsp state, and that on info,
    // which must go last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!ok) {
        error = "write failed for " + path;
    }
    return ok;
}

}  // namespace tools
