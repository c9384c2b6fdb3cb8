/*
 * Finds the frames of an MPEG audio file through a sliding buffer and hands them out one per pull.
 * read_more and reposition keep m_buffer, m_fill, m_position and m_file_position in step, so that
 * m_file_position minus unread() gives the file offset of the read position. find_confirmed and
 * confirmed_frame accept a header only when another frame of its stream follows it. The
 * constructor takes the first such frame as the reference, samples the average bit rate, then
 * rewinds to that frame. seek sets m_resync, so the next get_data confirms a frame again; public
 * methods hold m_lock.
 */
#include "audio/mp3/FileReaderMP3.h"

#include "core/Log.h"

#include <algorithm>
#include <cstring>

namespace audio {

FileReaderMP3::FileReaderMP3(StringView file_name)
    : m_buffer(buffer_size)
{
    if (!m_file.open(file_name, os::File::Mode::Read))
        return;
    // A negative size from the file counts as an empty file.
    m_size = std::max<int64_t>(m_file.size(), 0);
    read_more();
    // An empty file is valid with no reference: get_data returns nothing and at_end is true at
    // once.
    if (m_size == 0) {
        m_valid = true;
        return;
    }
    Mp3FrameHeader first;
    if (!find_confirmed(nullptr, first))
        return;
    m_reference = first;
    // The file offset of the confirmed frame's first byte: with 10000 bytes read and 9600 of them
    // unread, it is 400.
    m_first_frame = m_file_position - static_cast<int64_t>(unread());
    m_valid = true;
    // measure_average moves the read position, so the reader is rewound to the first frame
    // afterwards.
    measure_average();
    reposition(m_first_frame);
}

FileReaderMP3::~FileReaderMP3()
{
    unlink();
}

bool FileReaderMP3::read_more(size_t want)
{
    // Nothing is read when enough is unread, the file is used up or a read has failed; callers
    // then work with what is buffered.
    if (unread() >= want || m_file_position >= m_size || !m_ok)
        return false;
    const size_t keep = unread();
    // Unread bytes move to the front of the buffer, so the free room lies after them.
    std::memmove(m_buffer.data(), m_buffer.data() + m_position, keep);
    m_fill = keep;
    m_position = 0;
    // Reads only up to the end of the file and the buffer's free room.
    const int64_t asked = std::min<int64_t>(m_size - m_file_position, static_cast<int64_t>(buffer_size - keep));
    const int64_t got = std::max<int64_t>(m_file.read(m_buffer.data() + keep, asked), 0);
    m_fill += static_cast<size_t>(got);
    m_file_position += got;
    // A short read stops all further reading; at_end turns true once fewer bytes than a header
    // remain.
    if (got < asked) {
        os::get_log() << "FileReaderMP3::read_more error=" << m_file.last_error() << "\n";
        m_ok = false;
    }
    return got > 0;
}

bool FileReaderMP3::reposition(int64_t offset)
{
    m_fill = m_position = 0;
    m_file_position = std::clamp<int64_t>(offset, 0, m_size);
    if (!m_file.seek(m_file_position)) {
        // A failed seek leaves the reader looking at the end of the file.
        m_file_position = m_size;
        return false;
    }
    read_more();
    return true;
}

std::optional<Mp3FrameHeader> FileReaderMP3::confirmed_frame(const Mp3FrameHeader* reference)
{
    auto header = Mp3FrameHeader::parse(m_buffer.data() + m_position);
    if (!header || (reference && !header->same_stream(*reference)))
        return std::nullopt;
    // Room for the whole frame plus the next header is requested before looking past the frame.
    read_more(static_cast<size_t>(header->frame_length) + Mp3FrameHeader::size + 1);
    const size_t next = m_position + static_cast<size_t>(header->frame_length);
    // A frame whose follower does not fit in the buffer, such as the last frame of the file, is
    // not confirmed.
    if (next + Mp3FrameHeader::size >= m_fill)
        return std::nullopt;
    auto following = Mp3FrameHeader::parse(m_buffer.data() + next);
    if (!following || !following->same_stream(*header))
        return std::nullopt;
    return header;
}

bool FileReaderMP3::find_confirmed(const Mp3FrameHeader* reference, Mp3FrameHeader& header, int64_t limit)
{
    for (;;) {
        read_more();
        // The limit is compared with the file offset of the read position, not with how far the
        // file has been read ahead.
        if (unread() < Mp3FrameHeader::size || m_file_position - static_cast<int64_t>(unread()) >= limit)
            return false;
        auto start = Mp3FrameHeader::parse(m_buffer.data() + m_position);
        if (!start || (reference && !start->same_stream(*reference))) {
            ++m_position;
            continue;
        }
        if (auto confirmed = confirmed_frame(reference)) {
            header = *confirmed;
            return true;
        }
        // Not followed by a frame of its stream: a false start. Scanning
        // goes on from where its frame would have ended.
        m_position = std::min(m_position + static_cast<size_t>(start->frame_length), m_fill);
    }
}

void FileReaderMP3::measure_average()
{
    // One sampled place per 100000 bytes, at most 20; under 200000 bytes the loop does not run and
    // the average is the reference's rate.
    const int64_t samples = std::min<int64_t>(m_size / 100000, 20);
    int64_t sum = m_reference.bit_rate;
    int64_t count = 1;
    for (int64_t i = 1; i < samples; ++i) {
        reposition(m_size * i / samples);
        // Each search ends where the next one starts, so a file of garbage
        // is scanned once, not once per sampled place.
        Mp3FrameHeader header;
        if (find_confirmed(&m_reference, header, m_size * (i + 1) / samples)) {
            sum += header.bit_rate;
            ++count;
        }
    }
    // Rounded to the nearest: rates 128, 128 and 127 give (383 + 1) / 3 = 128.
    m_average_kbps = static_cast<int32_t>((sum + count / 2) / count);
}

AudioChunk FileReaderMP3::get_data(int32_t)
{
    os::Locker guard(m_lock);
    if (!m_valid || m_size == 0)
        return {};
    if (m_resync) {
        // A seek lands inside a frame, where a frame header is easily
        // mimicked: the first frame after it must be followed by another.
        Mp3FrameHeader ignored;
        if (!find_confirmed(&m_reference, ignored))
            return {};
        m_resync = false;
    }
    for (;;) {
        read_more();
        if (unread() < Mp3FrameHeader::size)
            return {};
        auto header = Mp3FrameHeader::parse(m_buffer.data() + m_position);
        if (!header || !header->same_stream(m_reference)) {
            ++m_position;
            continue;
        }
        // The bytes after the frame go along: the next frame's header tells
        // the decoder how much of this frame's data that frame will need.
        const size_t length = static_cast<size_t>(header->frame_length);
        // A 417-byte frame yields a 2000-byte chunk with block size 417; only a frame over 1992
        // bytes gets its length plus 8.
        const size_t size = std::max(keep_ahead, length + frame_guard);
        read_more(size);
        const size_t have = std::min(size, unread());
        AudioChunk frame(size, AudioFormat { header->channels, 16, header->sample_rate });
        uint8_t* bytes = frame.writable_bytes();
        std::memcpy(bytes, m_buffer.data() + m_position, have);
        // Past the end of the file, the rest of the chunk is zeros.
        std::memset(bytes + have, 0, size - have);
        frame.set_block_size(header->frame_length);
        // Only the frame itself is consumed, so the bytes after it stay buffered for the next
        // pull.
        m_position += std::min(length, have);
        return frame;
    }
}

bool FileReaderMP3::is_valid()
{
    os::Locker guard(m_lock);
    return m_valid;
}

bool FileReaderMP3::at_end()
{
    os::Locker guard(m_lock);
    return !m_valid || ((m_file_position >= m_size || !m_ok) && unread() < Mp3FrameHeader::size);
}

int32_t FileReaderMP3::channels()
{
    os::Locker guard(m_lock);
    return m_reference.channels;
}

int32_t FileReaderMP3::sample_rate()
{
    os::Locker guard(m_lock);
    return m_reference.sample_rate;
}

int32_t FileReaderMP3::bit_rate()
{
    os::Locker guard(m_lock);
    return m_average_kbps * 1000;
}

double FileReaderMP3::duration()
{
    os::Locker guard(m_lock);
    if (m_average_kbps == 0)
        return 0.0;
    // Seconds from bytes: 4000000 bytes at 128 kbit/s give 32000000 / 128 x 0.001 = 250.
    return static_cast<double>(m_size) * 8.0 / m_average_kbps * 0.001;
}

void FileReaderMP3::seek(double seconds)
{
    os::Locker guard(m_lock);
    if (!m_valid)
        return;
    // kbit/s x 125 is bytes per second: 10 s at 128 kbit/s is 160000 bytes.
    const double bytes = seconds * m_average_kbps * 125.0;
    // Negative, NaN or past the end: clamped to the file.
    int64_t offset = bytes > 0.0 ? (bytes < static_cast<double>(m_size) ? static_cast<int64_t>(bytes) : m_size) : 0;
    // Nothing before the first frame is audio (a tag, say).
    offset = std::max(offset, m_first_frame);
    reposition(offset);
    // A seek to the first frame lands on the reference itself and needs no resync.
    m_resync = offset > m_first_frame;
}

Mp3FrameHeader FileReaderMP3::reference()
{
    os::Locker guard(m_lock);
    return m_reference;
}

int32_t FileReaderMP3::average_kbps()
{
    os::Locker guard(m_lock);
    return m_average_kbps;
}

}
