/*
 * Carries out the state machine of the header comment. on_data writes whole units under m_lock,
 * creating the file from the first usable chunk. Append mode parses an existing file in the
 * constructor instead. data_size, m_units and the fact count grow together with each write. The
 * destructor puts the final sizes into the header.
 */
#include "audio/wav/FileWriterWave.h"

namespace audio {

FileWriterWave::FileWriterWave(StringView file_name, bool append, std::unique_ptr<WaveExtension> extension, Defaults defaults)
    : m_file_name(file_name)
    , m_header(std::move(extension))
{
    // The defaults come first so that a parsed header in append mode, or take_format in create
    // mode, overwrites them.
    defaults(m_header);
    if (append)
        m_ok = open_for_append();
}

FileWriterWave::~FileWriterWave()
{
    unlink();
    os::Locker guard(m_lock);
    if (!m_file.is_open())
        return;
    // The RIFF size counts everything after its own 8-byte id and size field: an ADPCM file with
    // data_offset 90 and 2048 data bytes gets 2130.
    m_header.riff_size = m_header.data_offset + m_header.data_size - 8;
    // A parsed header is only patched in its size fields, so anything in it that the variant does
    // not write stays as it was.
    if (m_appending)
        m_header.write_sizes(m_file);
    else if (m_file.seek(0))
        m_header.write(m_file);
    m_file.close();
}

bool FileWriterWave::open_for_append()
{
    {
        // The probe is scoped so it closes before the Update open; a missing or empty file leaves
        // m_file closed, and on_data then starts it in create mode.
        RiffFile probe;
        if (!probe.open(m_file_name, os::File::Mode::Read) || probe.size() <= 0)
            return true;
    }
    if (!m_file.open(m_file_name, os::File::Mode::Update))
        return false;
    // A "fact" chunk after the audio would be cut off with whatever follows
    // the data chunk, and its count could not be kept.
    if (!m_header.read(m_file) || m_header.fact_offset > m_header.data_offset) {
        m_file.close();
        return false;
    }
    const int64_t end = static_cast<int64_t>(m_header.data_offset) + m_header.data_size;
    // Cutting at the end of the data chunk makes new audio extend that chunk directly.
    if (!m_file.truncate(end) || !m_file.seek(end)) {
        m_file.close();
        return false;
    }
    m_appending = true;
    m_units = m_header.data_size / m_header.block_align;
    return true;
}

bool FileWriterWave::start_file(const AudioChunk& chunk)
{
    if (!m_header.extension().take_format(m_header, chunk))
        return false;
    m_header.data_size = 0;
    // A header with no audio: 8 less than the data offset, the same rule as in the destructor.
    m_header.riff_size = m_header.data_offset - 8;
    m_ok = m_file.open(m_file_name, os::File::Mode::Write) && m_header.write(m_file);
    return m_ok;
}

bool FileWriterWave::write_units(const AudioChunk& chunk)
{
    const uint32_t unit = m_header.block_align;
    // Partial units are dropped: 1030 bytes of 4-byte frames write 1028.
    const int64_t bytes = static_cast<int64_t>(chunk.length() / unit * unit);
    if (bytes == 0)
        return true;
    // The sizes are 32-bit; a chunk that would overflow them is not written.
    const int64_t room = int64_t { UINT32_MAX } - m_header.data_offset - m_header.data_size;
    const int64_t written = bytes <= room ? m_file.write(chunk.data(), bytes) : 0;
    // After a short write only whole units are counted, and the file is cut back to them below.
    const int64_t whole = written > 0 ? written / unit : 0;
    m_header.data_size += static_cast<uint32_t>(whole * unit);
    m_units += whole;
    auto& extension = m_header.extension();
    if (extension.has_fact())
        extension.set_fact_samples(extension.fact_samples() + static_cast<uint32_t>(whole) * extension.samples_per_block());
    if (written == bytes)
        return true;
    const int64_t end = static_cast<int64_t>(m_header.data_offset) + m_header.data_size;
    m_file.truncate(end);
    m_file.seek(end);
    return false;
}

void FileWriterWave::on_data(const AudioChunk& chunk)
{
    {
        os::Locker guard(m_lock);
        // An empty chunk that names a format may start the file (a header
        // with no audio); the format-less empty chunk is "no data" only.
        const bool has_something = !chunk.is_empty() || !chunk.format().is_empty();
        // start_file runs only while no file is open, and matches is checked afterwards, so even
        // the chunk that set the format must match it.
        if (m_ok && has_something && (m_file.is_open() || start_file(chunk))
            && m_header.extension().matches(m_header, chunk))
            m_ok = write_units(chunk);
    }
    // Every chunk is forwarded outside the lock, whether it was written or not.
    m_output.feed(chunk);
}

bool FileWriterWave::is_ok()
{
    os::Locker guard(m_lock);
    return m_ok;
}

int64_t FileWriterWave::units_written()
{
    os::Locker guard(m_lock);
    return m_units;
}

uint32_t FileWriterWave::data_bytes()
{
    os::Locker guard(m_lock);
    return m_header.data_size;
}

}
