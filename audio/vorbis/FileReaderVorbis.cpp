#include "audio/vorbis/FileReaderVorbis.h"

#include <algorithm>
#include <cstdio>

namespace audio {

size_t FileReaderVorbis::read_callback(void* buffer, size_t size, size_t count, void* self)
{
    auto& file = static_cast<FileReaderVorbis*>(self)->m_file;
    if (size == 0)
        return 0;
    const int64_t got = file.read(buffer, static_cast<int64_t>(size * count));
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

int FileReaderVorbis::seek_callback(void* self, ogg_int64_t offset, int whence)
{
    auto& file = static_cast<FileReaderVorbis*>(self)->m_file;
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = file.position();
    else if (whence == SEEK_END)
        base = file.size();
    else if (whence != SEEK_SET)
        return -1;
    const int64_t target = base + offset;
    return target >= 0 && file.seek(target) ? 0 : -1;
}

int FileReaderVorbis::close_callback(void*)
{
    // The file is ours and closes with the reader.
    return 0;
}

long FileReaderVorbis::tell_callback(void* self)
{
    return static_cast<long>(static_cast<FileReaderVorbis*>(self)->m_file.position());
}

FileReaderVorbis::FileReaderVorbis(StringView file_name)
{
    if (!m_file.open(file_name, os::File::Mode::Read))
        return;
    const ov_callbacks callbacks { read_callback, seek_callback, close_callback, tell_callback };
    if (ov_open_callbacks(this, &m_vorbis, nullptr, 0, callbacks) != 0) {
        // The library leaves nothing to clear when it refuses the stream.
        m_file.close();
        return;
    }
    const vorbis_info* info = ov_info(&m_vorbis, -1);
    if (!info || info->channels < 1 || info->rate <= 0 || info->rate > 1000000) {
        ov_clear(&m_vorbis);
        m_file.close();
        return;
    }
    m_channels = info->channels;
    m_sample_rate = static_cast<int32_t>(info->rate);
    m_total = std::max<int64_t>(ov_pcm_total(&m_vorbis, -1), 0);
    m_valid = true;
}

FileReaderVorbis::~FileReaderVorbis()
{
    unlink();
    if (m_valid)
        ov_clear(&m_vorbis);
}

AudioChunk FileReaderVorbis::get_data(int32_t count)
{
    os::Locker guard(m_lock);
    if (!m_valid || count <= 0)
        return {};
    const size_t frames = static_cast<size_t>(std::min(count, max_frames));
    AudioChunk chunk(frames * static_cast<size_t>(m_channels) * 2, AudioFormat { m_channels, 16, m_sample_rate });
    // The library gives at most one packet per call; gathering them into
    // one chunk saves the chain a chunk (and the writer a write) per packet.
    // A hole in the stream (lost or damaged pages) is passed over; other
    // errors end the stream after what was read before them.
    uint8_t* bytes = chunk.writable_bytes();
    size_t fill = 0;
    int holes = 0;
    while (fill < chunk.length()) {
        int section = 0;
        const long got = ov_read(&m_vorbis, reinterpret_cast<char*>(bytes + fill), static_cast<int>(chunk.length() - fill), &section);
        if (got == OV_HOLE && ++holes < 16)
            continue;
        if (got <= 0)
            break;
        // A chained stream may change its layout; such PCM is not ours to cut.
        const vorbis_info* info = ov_info(&m_vorbis, -1);
        if (!info || info->channels != m_channels || info->rate != m_sample_rate)
            break;
        fill += static_cast<size_t>(got);
    }
    const size_t frame = static_cast<size_t>(chunk.format().frame_bytes());
    chunk.truncate(fill / frame * frame);
    return chunk.is_empty() ? AudioChunk() : chunk;
}

bool FileReaderVorbis::is_valid()
{
    os::Locker guard(m_lock);
    return m_valid;
}

bool FileReaderVorbis::at_end()
{
    os::Locker guard(m_lock);
    return !m_valid || ov_pcm_tell(&m_vorbis) >= m_total;
}

int32_t FileReaderVorbis::channels()
{
    os::Locker guard(m_lock);
    return m_channels;
}

int32_t FileReaderVorbis::sample_rate()
{
    os::Locker guard(m_lock);
    return m_sample_rate;
}

int32_t FileReaderVorbis::bit_rate()
{
    os::Locker guard(m_lock);
    if (!m_valid)
        return 0;
    // The library divides the stream's bits by its length in milliseconds:
    // a stream shorter than that would divide by zero.
    if (ov_time_total(&m_vorbis, -1) <= 0) {
        const vorbis_info* info = ov_info(&m_vorbis, -1);
        return info && info->bitrate_nominal > 0 ? static_cast<int32_t>(info->bitrate_nominal) : 0;
    }
    const long rate = ov_bitrate(&m_vorbis, -1);
    return rate > 0 ? static_cast<int32_t>(std::min<long>(rate, INT32_MAX)) : 0;
}

double FileReaderVorbis::duration()
{
    os::Locker guard(m_lock);
    return m_valid ? static_cast<double>(m_total) / m_sample_rate : 0.0;
}

void FileReaderVorbis::seek(double seconds)
{
    os::Locker guard(m_lock);
    if (!m_valid)
        return;
    const double sample = seconds * m_sample_rate;
    const int64_t target = sample > 0.0 ? (sample < static_cast<double>(m_total) ? static_cast<int64_t>(sample) : m_total) : 0;
    ov_pcm_seek(&m_vorbis, target);
}

}
