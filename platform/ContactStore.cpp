/*
 * Finds a contact by listing the qualifying vCard files, reading each one whole and parsing its
 * cards, then comparing every number of every card until one matches; the first match ends the
 * search.
 */
#include "platform/ContactStore.h"

#include "platform/DeviceNamespace.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

std::vector<std::filesystem::path> contact_files()
{
    std::vector<std::filesystem::path> files;
    auto host = DeviceNamespace::current()->to_host(ContactStore::folder);
    if (!host)
        return files;
    std::error_code error;
    // A listing error stops the loop and keeps whatever was found so far; a folder with no host
    // mapping gives no files.
    for (std::filesystem::directory_iterator it(*host, error), end; !error && it != end; it.increment(error)) {
        auto extension = it->path().extension().string();
        // Lowercasing the extension lets ".VCF" match too.
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
        std::error_code status_error;
        if (extension != ".vcf" || !it->is_regular_file(status_error))
            continue;
        auto size = it->file_size(status_error);
        if (!status_error && size <= ContactStore::max_file_bytes)
            files.push_back(it->path());
    }
    // Sorting by path gives the file-name order that the search relies on.
    std::sort(files.begin(), files.end());
    return files;
}

std::string read_all(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    // Read no more than the limit even if the file grew since it was listed.
    text.resize(ContactStore::max_file_bytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // Asking for one byte past the limit reveals a file that grew beyond max_file_bytes (4 << 20 =
    // 4194304); such a file is passed on as empty text.
    if (text.size() > ContactStore::max_file_bytes)
        text.clear();
    return text;
}

}

std::optional<VCard> ContactStore::find_matching_contact(std::u16string_view number)
{
    for (auto& file : contact_files()) {
        for (auto& card : VCardReader::parse(read_all(file))) {
            for (auto& candidate : card.numbers)
                if (phone_numbers_match(number, candidate))
                    return card;
        }
    }
    return std::nullopt;
}

}
