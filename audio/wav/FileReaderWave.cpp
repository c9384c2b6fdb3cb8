/*
 * The shared WAV reader that plays from the data chunk with a byte cursor. The constructor parses
 * the header through the variant and sets the cursor to the data's start. get_data moves the
 * cursor forward and seek moves it to a unit boundary, where a unit is one frame for PCM or one
 * block for coded formats. Every public method takes m_lock, so playback and queries may come from
 * different threads.
 */
#include "audio/wav/FileReaderWave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace audio {

FileReaderWave::FileReaderWave(StringView file_name, std::unique_ptr<WaveExtension> extension, bool block_coded)
    : m_header(std::move(extension))
    , m_block_coded(block_coded)
{
    // Both steps must succeed; a file that opens but fails the header parse is closed at once and
    // stays invalid.
    m_valid = m_file.open(file_name, os::File::Mode::Read) && m_header.read(m_file);
    if (m_valid)
        m_position = m_header.data_offset;
    else
        m_file.close();
}

AudioChunk FileReaderWave::get_data(int32_t count)
{
    os::Locker guard(m_lock);
    if (!m_valid || count <= 0)
        return {};
    const int64_t unit = m_header.block_align;
    const int64_t left = data_end() - m_position;
    // For 16-bit stereo PCM, block_align is 4, so a count of 100 asks for 400 bytes, or fewer if
    // less data is left.
    const int64_t want = std::min(static_cast<int64_t>(count) * unit, left);
    if (want <= 0)
        return {};
    AudioChunk chunk(static_cast<size_t>(want), AudioFormat { static_cast<int32_t>(m_header.channels),
        static_cast<int32_t>(m_header.bits_per_sample), static_cast<int32_t>(m_header.sample_rate) });
    // A failed seek counts as a read of -1 bytes, so PCM turns invalid and block-coded returns
    // empty.
    const int64_t got = m_file.seek(m_position) ? m_file.read(chunk.writable_bytes(), want) : -1;
    if (!m_block_coded) {
        if (got != want) {
            m_valid = false;
            return {};
        }
        m_position += got;
        return chunk;
    }
    // Only whole blocks count: with 1024-byte blocks and 2500 bytes read, 2048 are kept and the
    // cursor stops there, so the partial block is read again on the next pull.
    const int64_t whole = got > 0 ? got / unit * unit : 0;
    m_position += whole;
    if (whole == 0)
        return {};
    chunk.truncate(static_cast<size_t>(whole));
    chunk.set_block_size(static_cast<int32_t>(unit));
    return chunk;
}

bool FileReaderWave::is_valid()
{
    os::Locker guard(m_lock);
    return m_valid;
}

bool FileReaderWave::at_end()
{
    os::Locker guard(m_lock);
    return !m_valid || m_position >= data_end();
}

int32_t FileReaderWave::channels()
{
    os::Locker guard(m_lock);
    return static_cast<int32_t>(m_header.channels);
}

int32_t FileReaderWave::bits_per_sample()
{
    os::Locker guard(m_lock);
    return static_cast<int32_t>(m_header.bits_per_sample);
}

int32_t FileReaderWave::sample_rate()
{
    os::Locker guard(m_lock);
    return static_cast<int32_t>(m_header.sample_rate);
}

int32_t FileReaderWave::bit_rate()
{
    os::Locker guard(m_lock);
    // The file's own figure, which no check bounds: kept from wrapping.
    return static_cast<int32_t>(std::min<uint64_t>(uint64_t { m_header.average_bytes_per_second } * 8, INT32_MAX));
}

double FileReaderWave::duration()
{
    os::Locker guard(m_lock);
    if (!m_valid)
        return 0.0;
    // Integer division drops a trailing partial block; 176400 bytes of 4-byte PCM frames at 44100
    // Hz give 44100 frames, or 1.0 s.
    const double blocks = static_cast<double>(m_header.data_size / m_header.block_align);
    return blocks * m_header.extension().samples_per_block() / m_header.sample_rate;
}

void FileReaderWave::seek(double seconds)
{
    os::Locker guard(m_lock);
    if (!m_valid)
        return;
    const int64_t units = m_header.data_size / m_header.block_align;
    // 2.5 s at 44100 Hz with one frame per unit gives unit 110250; for block-coded files the
    // fraction is cut, landing on the block that holds that time.
    const double wanted = seconds * m_header.sample_rate / m_header.extension().samples_per_block();
    // Also keeps NaN and huge times out of the integer conversion.
    const int64_t unit = wanted > 0 ? static_cast<int64_t>(std::min(wanted, static_cast<double>(units))) : 0;
    // Clamping to units can put the cursor exactly at data_end, where at_end() then reports true.
    m_position = m_header.data_offset + unit * m_header.block_align;
}

uint32_t FileReaderWave::samples_per_block()
{
    os::Locker guard(m_lock);
    return m_header.extension().samples_per_block();
}

uint32_t FileReaderWave::block_align()
{
    os::Locker guard(m_lock);
    return m_header.block_align;
}

}
