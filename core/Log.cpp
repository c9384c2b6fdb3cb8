/*
 * Picks the log's stream afresh on each request from the registry value "Log", keeping one shared
 * stream that is replaced only when the wanted kind changes. Log lines gather text only while
 * their stream is a file, and hand it over whole from their destructor. The file stream turns each
 * UTF-16 unit into two little-endian bytes and writes them under its own mutex.
 */
#include "core/Log.h"

#include "core/Path.h"
#include "core/Registry.h"
#include "platform/DeviceNamespace.h"
#include "platform/HostFile.h"
#include "platform/HostFileSystem.h"

#include <mutex>
#include <string>

namespace os {

namespace {

class NullLogStream final : public LogStream {
public:
    bool is_file() const override { return false; }
    void write(StringView) override { }
    void flush() override { }
};

class FileLogStream final : public LogStream {
public:
    // The folder part is created first so the file can be opened there. The byte-order mark is
    // written only when the opened file is empty, so it stays at the very start.
    explicit FileLogStream(const std::string& host_path)
    {
        auto slash = host_path.rfind('/');
        if (slash != std::string::npos)
            platform::host_fs::make_directories(host_path.substr(0, slash));
        m_file = platform::HostFile(host_path, platform::HostFile::Mode::Log);
        if (m_file.is_open() && m_file.size() == 0) {
            const uint8_t bom[] = { 0xFF, 0xFE };
            m_file.write(bom, 2);
        }
    }
    bool is_file() const override { return true; }
    void write(StringView text) override
    {
        std::string bytes;
        bytes.reserve(text.size() * 2);
        // Low byte first: u'A' (0x0041) becomes 0x41 then 0x00.
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        std::lock_guard lock(m_mutex);
        m_file.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    void flush() override
    {
        std::lock_guard lock(m_mutex);
        m_file.sync();
    }

private:
    std::mutex m_mutex;
    platform::HostFile m_file;
};

std::mutex& selection_mutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<LogStream>& current_stream()
{
    static std::shared_ptr<LogStream> stream;
    return stream;
}

std::shared_ptr<LogStream> select_stream()
{
    uint32_t value = 0;
    reg_read_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", value);
    bool want_file = value != 0;
    // Switching is guarded so that two threads asking at once cannot both
    // open (and truncate) the file.
    std::lock_guard lock(selection_mutex());
    auto& stream = current_stream();
    if (stream && stream->is_file() == want_file)
        return stream;
    // The old stream is dropped from the selection here, but lines still holding it keep it alive
    // until they end.
    stream.reset();
    if (want_file) {
        // The inner expansion gives the program file's name plus ".txt", e.g. "app.exe.txt". The
        // outer one turns "/Temp/app.exe.txt" into "\Temp\app.exe.txt".
        auto device_path = expand_path(u"/Temp/" + expand_path(u"%app_name%.txt"));
        auto host = platform::DeviceNamespace::current()->to_host(device_path);
        stream = std::make_shared<FileLogStream>(host.value_or(std::string()));
    } else {
        stream = std::make_shared<NullLogStream>();
    }
    return stream;
}

}

LogLine::LogLine(std::shared_ptr<LogStream> stream)
    : m_stream(std::move(stream))
{
}

// A line built while the log was off holds no text and so writes nothing.
LogLine::~LogLine()
{
    if (m_stream && !m_text.empty())
        m_stream->write(m_text);
}

// Text is gathered only for a file stream, so a disabled log costs no string building.
LogLine& LogLine::operator<<(std::string_view narrow)
{
    if (m_stream->is_file())
        m_text += text::widen(narrow);
    return *this;
}

LogLine& LogLine::operator<<(StringView wide)
{
    if (m_stream->is_file())
        m_text += wide;
    return *this;
}

LogLine& LogLine::operator<<(double value)
{
    if (m_stream->is_file())
        m_text += text::widen(std::to_string(value));
    return *this;
}

LogLine& LogLine::append_signed(int64_t value)
{
    if (m_stream->is_file())
        m_text += text::number(value);
    return *this;
}

LogLine& LogLine::append_unsigned(uint64_t value)
{
    if (m_stream->is_file())
        m_text += text::widen(std::to_string(value));
    return *this;
}

LogLine get_log()
{
    return LogLine(select_stream());
}

void flush_log()
{
    select_stream()->flush();
}

bool log_enabled()
{
    return select_stream()->is_file();
}

}
