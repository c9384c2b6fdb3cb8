/*
 * Decodes Musepack files into 16-bit PCM chunks. Static callbacks serve the library's demuxer
 * reads, seeks and sizes from m_file, which they reach through the reader's data pointer. The
 * constructor keeps the demuxer only when the stream info gives one or two channels and a sample
 * rate; otherwise m_demux is null, which every method treats as invalid. get_data decodes whole
 * frames into one chunk and counts them in m_position, which at_end compares with the stream's
 * total. seek sets that position and asks the demuxer to go there.
 */
#include "audio/mpc/FileReaderMPC.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audio {

namespace {

os::File& file_of(mpc_reader* reader)
{
    return *static_cast<os::File*>(reader->data);
}

int16_t to_16_bit(MPC_SAMPLE_FORMAT sample)
{
#ifdef MPC_FIXED_POINT
    // Fixed-point samples are shifted down to 16 bits.
    const int32_t value = sample >> (MPC_FIXED_POINT_SCALE_SHIFT - 15);
#else
    // A float sample of 1.0 maps to 32768, which the clamp then limits to 32767.
    const float scaled = sample * 32768.0f;
    // NaN becomes silence rather than an undefined conversion.
    const int32_t value = scaled == scaled ? static_cast<int32_t>(std::lrint(std::clamp(scaled, -32768.0f, 32767.0f))) : 0;
#endif
    return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

}

mpc_int32_t FileReaderMPC::read_callback(mpc_reader* reader, void* buffer, mpc_int32_t size)
{
    if (size <= 0)
        return 0;
    // A failed read reports 0 to the library, never a negative count.
    const int64_t got = file_of(reader).read(buffer, size);
    return got > 0 ? static_cast<mpc_int32_t>(got) : 0;
}

mpc_bool_t FileReaderMPC::seek_callback(mpc_reader* reader, mpc_int32_t offset)
{
    // Negative offsets are refused without touching the file.
    return offset >= 0 && file_of(reader).seek(offset) ? MPC_TRUE : MPC_FALSE;
}

mpc_int32_t FileReaderMPC::tell_callback(mpc_reader* reader)
{
    return static_cast<mpc_int32_t>(file_of(reader).position());
}

mpc_int32_t FileReaderMPC::size_callback(mpc_reader* reader)
{
    // A file longer than the largest 32-bit size reports that size.
    return static_cast<mpc_int32_t>(std::min<int64_t>(file_of(reader).size(), std::numeric_limits<mpc_int32_t>::max()));
}

mpc_bool_t FileReaderMPC::can_seek_callback(mpc_reader*)
{
    return MPC_TRUE;
}

FileReaderMPC::FileReaderMPC(StringView file_name)
{
    if (!m_file.open(file_name, os::File::Mode::Read))
        return;
    m_reader.read = read_callback;
    m_reader.seek = seek_callback;
    m_reader.tell = tell_callback;
    m_reader.get_size = size_callback;
    m_reader.canseek = can_seek_callback;
    // The callbacks find the file through this pointer; m_file lives as long as the reader.
    m_reader.data = &m_file;
    m_demux = mpc_demux_init(&m_reader);
    if (!m_demux)
        return;
    mpc_demux_get_info(m_demux, &m_info);
    if (m_info.channels < 1 || m_info.channels > 2 || m_info.sample_freq == 0) {
        // The demuxer is freed at once; the null m_demux makes the reader invalid.
        mpc_demux_exit(m_demux);
        m_demux = nullptr;
        return;
    }
    // A negative length counts as zero, so at_end is true at once.
    m_total = std::max<int64_t>(mpc_streaminfo_get_length_samples(&m_info), 0);
    // mpc_demux_decode writes one frame's samples into this buffer.
    m_samples.resize(MPC_DECODER_BUFFER_LENGTH);
}

FileReaderMPC::~FileReaderMPC()
{
    unlink();
    if (m_demux)
        mpc_demux_exit(m_demux);
}

AudioChunk FileReaderMPC::get_data(int32_t count)
{
    os::Locker guard(m_lock);
    if (!m_demux || count <= 0)
        return {};
    // Whole frames are gathered up to the frames asked for (at most
    // max_frames, at least one frame), saving the chain a chunk per frame.
    const size_t channels = m_info.channels;
    const size_t wanted = static_cast<size_t>(std::min(count, max_frames));
    // Room for one more frame beyond the larger of wanted and a frame, so a frame decoded while
    // fill is just below wanted still fits whole.
    const size_t room = std::max<size_t>(wanted, m_samples.size() / channels) + m_samples.size() / channels;
    AudioChunk chunk(room * channels * 2, AudioFormat { static_cast<int32_t>(channels), 16, static_cast<int32_t>(m_info.sample_freq) });
    auto* to = reinterpret_cast<int16_t*>(chunk.writable_bytes());
    size_t fill = 0;
    // Frames that make no samples (a stream's first, say) are passed over;
    // the bound stops a damaged stream from holding the player here.
    int empty_frames = 0;
    while (fill < wanted && empty_frames < 64) {
        mpc_frame_info frame {};
        frame.buffer = m_samples.data();
        // A failed decode, or the library's end-of-stream mark, ends the pull.
        if (mpc_demux_decode(m_demux, &frame) != MPC_STATUS_OK || frame.bits == -1)
            break;
        if (frame.samples == 0) {
            ++empty_frames;
            continue;
        }
        // The copy is also bounded by the samples buffer and by the room left in the chunk.
        const size_t frames = std::min<size_t>({ frame.samples, m_samples.size() / channels, room - fill });
        for (size_t i = 0; i < frames * channels; ++i)
            to[fill * channels + i] = to_16_bit(m_samples[i]);
        fill += frames;
        m_position += static_cast<int64_t>(frames);
    }
    // Cut to the bytes filled; when nothing was decoded, a plain empty chunk is returned.
    chunk.truncate(fill * channels * 2);
    return fill ? chunk : AudioChunk();
}

bool FileReaderMPC::is_valid()
{
    os::Locker guard(m_lock);
    return m_demux != nullptr;
}

bool FileReaderMPC::at_end()
{
    os::Locker guard(m_lock);
    return !m_demux || m_position >= m_total;
}

int32_t FileReaderMPC::channels()
{
    os::Locker guard(m_lock);
    return m_demux ? static_cast<int32_t>(m_info.channels) : 0;
}

int32_t FileReaderMPC::sample_rate()
{
    os::Locker guard(m_lock);
    return m_demux ? static_cast<int32_t>(m_info.sample_freq) : 0;
}

int32_t FileReaderMPC::bit_rate()
{
    os::Locker guard(m_lock);
    if (!m_demux || !(m_info.average_bitrate > 0.0))
        return 0;
    // Bit rates above the 32-bit range are clamped.
    return static_cast<int32_t>(std::min(m_info.average_bitrate, double { std::numeric_limits<int32_t>::max() }));
}

double FileReaderMPC::duration()
{
    os::Locker guard(m_lock);
    return m_demux ? static_cast<double>(m_total) / m_info.sample_freq : 0.0;
}

void FileReaderMPC::seek(double seconds)
{
    os::Locker guard(m_lock);
    if (!m_demux)
        return;
    const double sample = seconds * m_info.sample_freq;
    // Negative and NaN times give 0, and times past the end give the total.
    m_position = sample > 0.0 ? (sample < static_cast<double>(m_total) ? static_cast<int64_t>(sample) : m_total) : 0;
    mpc_demux_seek_sample(m_demux, static_cast<mpc_uint64_t>(m_position));
}

}
