/*
 * Writes a playback stream into a 16-bit PCM WAV file on the host. open either continues a file
 * whose 44-byte header matches the device's channels and rate, or empties it and writes a fresh
 * header, then leaves the position at the end of the data. Each write paces first, widens 8-bit
 * sound to 16 bits, appends it and rewrites the header with the new size. With no path the stream
 * only paces.
 */
#include "platform/WaveFilePlayback.h"

#include <cstring>

namespace platform {

namespace {

constexpr int64_t header_bytes = 44;
// Past this the RIFF sizes would overflow; further sound is dropped.
constexpr uint64_t max_data_bytes = 0xFFFFFFFFull - header_bytes;

void put16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

// The top byte is widened to uint32_t before its shift, so a value of 0x80 or more lands in bit 31
// unsigned rather than through a shift of int.
uint32_t get32(const uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

uint32_t get16(const uint8_t* at) { return at[0] | (at[1] << 8); }

// The file's format: always 16 bits, the device's channels and rate.
WAVEFORMATEX file_format(const WAVEFORMATEX& device)
{
    return pcm_format(device.nChannels, static_cast<int>(device.nSamplesPerSec), 16);
}

}

std::unique_ptr<WaveFilePlayback> WaveFilePlayback::open(const std::string& host_path, const WAVEFORMATEX& format,
    bool fast, MMRESULT& error, std::string& reason)
{
    // With no file, write still paces the sound before dropping it.
    if (host_path.empty())
        return std::unique_ptr<WaveFilePlayback>(new WaveFilePlayback(HostFile(), 0, format, fast));
    HostFile file(host_path, HostFile::Mode::Update);
    if (!file.is_open()) {
        error = MMSYSERR_ALLOCATED;
        reason = "file audio playback: cannot write " + host_path + " (" + std::strerror(file.last_error()) + ")";
        return nullptr;
    }
    // -1 covers a short, unreadable or non-matching header; the file is then emptied and given a
    // header for zero data bytes.
    int64_t data = matching_data_size(file, format);
    if (data < 0) {
        data = 0;
        if (!file.truncate(0) || !write_header(file, format, 0)) {
            error = MMSYSERR_ERROR;
            reason = "file audio playback: cannot write " + host_path;
            return nullptr;
        }
    }
    // Cuts anything past the kept data, such as a partial frame or bytes beyond the stored size,
    // and leaves the position at the end, where write appends.
    file.truncate(header_bytes + data);
    file.seek(header_bytes + data);
    return std::unique_ptr<WaveFilePlayback>(new WaveFilePlayback(std::move(file), static_cast<uint32_t>(data), format, fast));
}

WaveFilePlayback::WaveFilePlayback(HostFile file, uint32_t data_bytes, const WAVEFORMATEX& format, bool fast)
    : m_file(std::move(file))
    , m_data_bytes(data_bytes)
    , m_format(format)
    , m_pacer(fast ? 0 : format.nAvgBytesPerSec)
{
}

int64_t WaveFilePlayback::matching_data_size(HostFile& file, const WAVEFORMATEX& format)
{
    uint8_t h[header_bytes];
    if (!file.seek(0) || file.read(h, header_bytes) != header_bytes)
        return -1;
    const WAVEFORMATEX want = file_format(format);
    const bool same = std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVEfmt ", 8) == 0
        && get32(h + 16) == 16 && get16(h + 20) == WAVE_FORMAT_PCM && get16(h + 22) == want.nChannels
        && get32(h + 24) == want.nSamplesPerSec && get16(h + 32) == want.nBlockAlign && get16(h + 34) == 16
        && std::memcmp(h + 36, "data", 4) == 0;
    if (!same)
        return -1;
    const int64_t stored = get32(h + 40);
    const int64_t present = file.size() - header_bytes;
    // Whole frames only, and never more than the file holds.
    const int64_t data = std::min(stored, present);
    // For example, a stored size of 1000 with 999 bytes present and 4-byte frames gives 999,
    // rounded down to 996.
    return data / want.nBlockAlign * want.nBlockAlign;
}

bool WaveFilePlayback::write_header(HostFile& file, const WAVEFORMATEX& format, uint32_t data_bytes)
{
    const WAVEFORMATEX f = file_format(format);
    uint8_t h[header_bytes];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, static_cast<uint32_t>(header_bytes - 8 + data_bytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, WAVE_FORMAT_PCM);
    put16(h + 22, f.nChannels);
    put32(h + 24, f.nSamplesPerSec);
    put32(h + 28, f.nAvgBytesPerSec);
    put16(h + 32, f.nBlockAlign);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
    // After the header is rewritten at offset 0, the position goes back to the saved end; for an
    // empty file it goes to just past the header.
    const int64_t end = file.position();
    const bool ok = file.seek(0) && file.write(h, header_bytes) == header_bytes;
    return ok && file.seek(end > header_bytes ? end : header_bytes);
}

bool WaveFilePlayback::write(const uint8_t* bytes, size_t count)
{
    // Pacing comes first, so real time is kept even with no file or when sound is dropped.
    m_pacer.pace(count);
    if (!m_file.is_open())
        return true;
    const uint8_t* data = bytes;
    size_t length = count;
    // Unsigned 8-bit samples become signed 16-bit ones: flipping the top bit recentres them and
    // they take the high byte, so 0xFF becomes 0x7F00 and 0x00 becomes 0x8000.
    if (m_format.wBitsPerSample == 8) {
        m_wide.resize(count * 2);
        for (size_t i = 0; i < count; ++i) {
            m_wide[2 * i] = 0;
            m_wide[2 * i + 1] = static_cast<uint8_t>(bytes[i] ^ 0x80);
        }
        data = m_wide.data();
        length = m_wide.size();
    }
    if (m_data_bytes + static_cast<uint64_t>(length) > max_data_bytes)
        return true;
    // On a short write, m_data_bytes and the header are left as they were.
    if (m_file.write(data, static_cast<int64_t>(length)) != static_cast<int64_t>(length))
        return false;
    m_data_bytes += static_cast<uint32_t>(length);
    return write_header(m_file, m_format, m_data_bytes);
}

}
