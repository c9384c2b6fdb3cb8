/*
 * Streams entries into a minizip archive opened at construction. add() first writes an empty entry
 * for each folder prefix of the name not yet written, then the entry itself. At most one entry is
 * open at a time; it is closed when the next one opens or by close(). Any failure inside add()
 * closes the whole archive, and every later add() returns false.
 */
#include "platform/ZipWriter.h"

#include <minizip/zip.h>

#include <ctime>

namespace platform {

ZipWriter::ZipWriter(const std::string& host_path)
{
    m_zip = zipOpen64(host_path.c_str(), APPEND_STATUS_CREATE);
}

ZipWriter::~ZipWriter()
{
    close();
}

bool ZipWriter::open_entry(const std::string& name)
{
    if (!close_entry())
        return false;
    // The entry's time is the local time now. tm_mon stays zero-based as in std::tm, and tm_year
    // is turned from years since 1900 into the full year.
    zip_fileinfo info {};
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    if (zipOpenNewFileInZip64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, comment, Z_DEFLATED,
            Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
        return false;
    m_entry_open = true;
    return true;
}

bool ZipWriter::close_entry()
{
    if (!m_entry_open)
        return true;
    // The flag is cleared before the close, so a failed close is not attempted again by the next
    // entry or by close().
    m_entry_open = false;
    return zipCloseFileInZip(m_zip) == ZIP_OK;
}

bool ZipWriter::add(const std::string& name, const std::vector<uint8_t>& data)
{
    if (!m_zip || name.empty())
        return false;
    bool ok = true;
    // For "a/b/c.bmp" this opens "a/" and then "a/b/", each only once per archive through
    // m_folders, before the file itself.
    for (size_t slash = name.find('/'); ok && slash != std::string::npos; slash = name.find('/', slash + 1)) {
        std::string folder = name.substr(0, slash + 1);
        if (m_folders.insert(folder).second)
            ok = open_entry(folder);
    }
    ok = ok && open_entry(name);
    // Folder entries and empty files skip the write and carry no data.
    ok = ok && (data.empty() || zipWriteInFileInZip(m_zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK);
    if (!ok)
        close();
    return ok;
}

void ZipWriter::close()
{
    if (!m_zip)
        return;
    close_entry();
    zipClose(m_zip, comment);
    // A null handle turns later add() calls and the destructor's close() into no-ops.
    m_zip = nullptr;
}

}
