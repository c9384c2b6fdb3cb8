/*
 * Buffers the encoded bytes pushed into it and writes them to the file in batches, either
 * continuing an existing file or creating a new one. on_data, flush and the destructor empty the
 * buffer through write_out. On a short write, write_out cuts the file back and clears m_ok; after
 * that, bytes are still counted but no longer written. The destructor deletes a file it created
 * that stayed empty.
 */
#include "audio/mp3/FileWriterMP3.h"

#include "core/FileSystem.h"
#include "core/Log.h"

#include <cstring>

namespace audio {

FileWriterMP3::FileWriterMP3(StringView file_name, bool append)
    : m_file_name(file_name)
    , m_append(append)
    , m_buffer(buffer_size)
{
    if (append) {
        // If opening or seeking to the end fails, the file is closed, so is_ok is false and
        // nothing is written.
        if (m_file.open(m_file_name, os::File::Mode::Update) && m_file.seek_to_end())
            m_total = m_file.size();
        else
            m_file.close();
    } else {
        m_file.open(m_file_name, os::File::Mode::Write);
    }
}

FileWriterMP3::~FileWriterMP3()
{
    unlink();
    os::Locker guard(m_lock);
    if (!m_file.is_open())
        return;
    if (m_fill > 0 && m_ok)
        write_out(m_buffer.data(), m_fill, "FileWriterMP3::on_data1 error=");
    // Measured after the last write, so a file that received any bytes is kept.
    const bool empty = m_file.size() == 0;
    m_file.close();
    if (!m_append && empty)
        os::delete_file(m_file_name);
}

bool FileWriterMP3::write_out(const uint8_t* data, size_t size, const char* message)
{
    // The position before the write is where the file is cut back to on failure.
    const int64_t start = m_file.position();
    const int64_t written = m_file.write(data, static_cast<int64_t>(size));
    if (written == static_cast<int64_t>(size))
        return true;
    os::get_log() << message << m_file.last_error() << "\n";
    // A torn frame in the middle of the file would be followed by whatever
    // comes next; ending the file at the last whole write keeps it playable.
    if (start >= 0)
        m_file.truncate(start);
    m_ok = false;
    return false;
}

void FileWriterMP3::on_data(const AudioChunk& chunk)
{
    os::Locker guard(m_lock);
    if (!m_file.is_open())
        return;
    // Counted before the checks, so total_bytes goes on growing after writing has stopped.
    m_total += static_cast<int64_t>(chunk.length());
    if (!m_ok || chunk.is_empty())
        return;
    // With 16000 bytes buffered, a 500-byte chunk makes those 16000 go out first.
    if (m_fill + chunk.length() > buffer_size) {
        write_out(m_buffer.data(), m_fill, "FileWriterMP3::on_data1 error=");
        m_fill = 0;
        if (!m_ok)
            return;
    }
    if (chunk.length() <= buffer_size) {
        std::memcpy(m_buffer.data() + m_fill, chunk.data(), chunk.length());
        m_fill += chunk.length();
    } else {
        // A chunk larger than the buffer goes straight out after the buffer was emptied, which
        // keeps the bytes in order.
        write_out(chunk.data(), chunk.length(), "FileWriterMP3::on_data2 error=");
    }
}

bool FileWriterMP3::flush()
{
    os::Locker guard(m_lock);
    if (!m_file.is_open() || !m_ok)
        return false;
    if (m_fill > 0) {
        write_out(m_buffer.data(), m_fill, "FileWriterMP3::on_data1 error=");
        m_fill = 0;
    }
    return m_ok;
}

bool FileWriterMP3::is_ok()
{
    os::Locker guard(m_lock);
    return m_file.is_open() && m_ok;
}

int64_t FileWriterMP3::total_bytes()
{
    os::Locker guard(m_lock);
    return m_total;
}

}
