// The least a program can do to decode a file with each codec library: read
// it, decode every frame, write 16-bit PCM to a raw file. bench/
// decode_vs_libraries.sh times tellmark-audio's decode against this.
//
//   bare_decode mp3|ogg|mpc IN OUT.raw
#include <mad.h>
#include <mpc/mpcdec.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Rounds to nearest at 16-bit precision, clamps to [-1, 1) and drops the extra fraction bits.
// MAD_F_ONE would become 32768, so the clamp to MAD_F_ONE - 1 caps it at 32767.
int16_t from_mad(mad_fixed_t sample)
{
    sample += 1L << (MAD_F_FRACBITS - 16);
    sample = std::clamp<mad_fixed_t>(sample, -MAD_F_ONE, MAD_F_ONE - 1);
    return static_cast<int16_t>(sample >> (MAD_F_FRACBITS + 1 - 16));
}

int decode_mp3(FILE* in, FILE* out)
{
    // The buffer has MAD_BUFFER_GUARD bytes past the 64 KiB read window, so the zero guard always
    // fits after the last read.
    std::vector<unsigned char> buffer(65536 + MAD_BUFFER_GUARD);
    // 1152 samples times 2 channels is enough for one interleaved stereo frame.
    std::vector<int16_t> pcm(1152 * 2);
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    size_t kept = 0;
    bool eof = false;
    for (;;) {
        // Refill on the first pass and whenever libmad runs out of bytes. Once end of file has
        // been read, a further shortage ends decoding.
        if (stream.buffer == nullptr || stream.error == MAD_ERROR_BUFLEN) {
            if (eof)
                break;
            // The undecoded tail from next_frame to bufend is moved to the front, so a frame split
            // across reads stays whole.
            kept = stream.next_frame ? static_cast<size_t>(stream.bufend - stream.next_frame) : 0;
            if (kept)
                std::memmove(buffer.data(), stream.next_frame, kept);
            size_t got = std::fread(buffer.data() + kept, 1, 65536 - kept, in);
            // A short read means end of file. Zeroed guard bytes are appended so that libmad can
            // decode the final frame.
            if (got < 65536 - kept) {
                eof = true;
                std::memset(buffer.data() + kept + got, 0, MAD_BUFFER_GUARD);
                got += MAD_BUFFER_GUARD;
            }
            mad_stream_buffer(&stream, buffer.data(), kept + got);
            stream.error = MAD_ERROR_NONE;
        }
        // Recoverable errors skip the damaged frame. MAD_ERROR_BUFLEN loops back to refill. Any
        // other error stops decoding.
        if (mad_frame_decode(&frame, &stream) != 0) {
            if (MAD_RECOVERABLE(stream.error) || stream.error == MAD_ERROR_BUFLEN)
                continue;
            break;
        }
        mad_synth_frame(&synth, &frame);
        size_t n = 0;
        // Samples are interleaved frame by frame, channel after channel.
        for (unsigned i = 0; i < synth.pcm.length; ++i)
            for (unsigned c = 0; c < synth.pcm.channels; ++c)
                pcm[n++] = from_mad(synth.pcm.samples[c][i]);
        std::fwrite(pcm.data(), 2, n, out);
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return 0;
}

int decode_ogg(FILE* in, FILE* out)
{
    OggVorbis_File vorbis;
    if (ov_open(in, &vorbis, nullptr, 0) != 0)
        return 1;
    std::vector<char> pcm(65536);
    int section = 0;
    // ov_read returns 0 at end of stream. Negative values are errors such as holes in the stream,
    // which are skipped without stopping.
    for (long got; (got = ov_read(&vorbis, pcm.data(), static_cast<int>(pcm.size()), &section)) != 0;)
        if (got > 0)
            std::fwrite(pcm.data(), 1, static_cast<size_t>(got), out);
    ov_clear(&vorbis); // closes the input
    return 0;
}

int decode_mpc(FILE* in, FILE* out)
{
    mpc_reader reader;
    if (mpc_reader_init_stdio_stream(&reader, in) != MPC_STATUS_OK)
        return 1;
    mpc_demux* demux = mpc_demux_init(&reader);
    if (!demux)
        return 1;
    mpc_streaminfo info;
    mpc_demux_get_info(demux, &info);
    std::vector<MPC_SAMPLE_FORMAT> samples(MPC_DECODER_BUFFER_LENGTH);
    std::vector<int16_t> pcm(MPC_DECODER_BUFFER_LENGTH);
    for (;;) {
        mpc_frame_info frame;
        frame.buffer = samples.data();
        // frame.bits of -1 marks the end of the stream.
        if (mpc_demux_decode(demux, &frame) != MPC_STATUS_OK || frame.bits == -1)
            break;
        // The decoder's samples are interleaved, so one frame holds frame.samples times channels
        // values.
        const size_t n = frame.samples * info.channels;
        for (size_t i = 0; i < n; ++i)
            pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f)));
        std::fwrite(pcm.data(), 2, n, out);
    }
    mpc_demux_exit(demux);
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare_decode mp3|ogg|mpc IN OUT.raw\n");
        return 2;
    }
    FILE* in = std::fopen(argv[2], "rb");
    FILE* out = std::fopen(argv[3], "wb");
    if (!in || !out) {
        std::fprintf(stderr, "bare_decode: cannot open the files\n");
        return 1;
    }
    const std::string_view kind = argv[1];
    // Any kind other than mp3 or ogg is decoded as mpc.
    const int result = kind == "mp3" ? decode_mp3(in, out) : kind == "ogg" ? decode_ogg(in, out) : decode_mpc(in, out);
    std::fclose(out);
    // For ogg, ov_clear has already closed the input, so it is closed here only on the mp3 path.
    if (kind == "mp3")
        std::fclose(in);
    return result;
}
