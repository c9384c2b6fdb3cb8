/*
 * Works out where notes live and where new ones go. build_storage_list gathers the notes folder in
 * main memory and the matching folder on each drive found, ordered so main memory comes first and
 * the largest card last. choose_record_folder picks from that order and creates the direction
 * subfolder when it is missing. The naming helpers build a note's prefix, its dated title and a
 * free mp3 path.
 */
#include "notes/NotesStorage.h"

#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Path.h"

#include <algorithm>

namespace notes {

namespace {

class CardCollector : public os::DriveVisitor {
public:
    bool on_drive(const String& path) override
    {
        m_cards.push_back(path);
        return true;
    }
    std::vector<String> m_cards;
};

}

void NotesStorage::insert_sorted(std::vector<StorageEntry>& list, StorageEntry entry, StringView documents)
{
    // A path already listed is skipped, so a card found twice counts once.
    for (auto& listed : list)
        if (listed.path == entry.path)
            return;
    // Entries inside the documents folder (main memory) come first, then by
    // total size, so the last entry is the largest card.
    auto comes_before = [&](const StorageEntry& a, const StorageEntry& b) {
        bool a_main = os::path_inside_folder(documents, a.path);
        bool b_main = os::path_inside_folder(documents, b.path);
        if (a_main != b_main)
            return a_main;
        return a.total_bytes < b.total_bytes;
    };
    // upper_bound places the entry after those it ties with; e.g. two cards of equal size keep the
    // order they were found in.
    auto at = std::upper_bound(list.begin(), list.end(), entry, comes_before);
    list.insert(at, std::move(entry));
}

std::vector<StorageEntry> NotesStorage::build_storage_list()
{
    std::vector<StorageEntry> list;
    auto documents = os::expand_path(u"%my_documents%");
    auto main_path = os::join(documents, folder_name);
    insert_sorted(list, StorageEntry { main_path, main_memory_label, os::total_bytes(main_path) }, documents);

    CardCollector cards;
    os::find_drives(cards);
    // The documents folder's own name, joined with folder_name, is the path looked for on each
    // card.
    auto below_card = os::join(os::file_name_part(os::strip_trailing_separator(documents)), folder_name);
    for (auto& card : cards.m_cards) {
        auto path = os::join(card, below_card);
        insert_sorted(list, StorageEntry { path, os::file_name_part(card), os::total_bytes(path) }, documents);
    }
    return list;
}

String NotesStorage::choose_record_folder(CallDirection direction, FreeBytes free_bytes)
{
    auto list = build_storage_list();
    // The list is never empty, as the main entry is always added; with no card found, the last
    // entry is main memory itself.
    auto candidate = list.back().path;
    auto volume = os::leading_part(candidate);
    auto free = free_bytes ? free_bytes(candidate) : os::free_bytes(candidate);
    // Falls back to the first entry when the card's volume no longer exists or has less than
    // min_free_bytes free.
    if (!os::FileInfo(volume).exists() || free < min_free_bytes)
        candidate = list.front().path;

    String folder = candidate;
    if (direction == CallDirection::Incoming)
        folder = os::join(candidate, u"Incoming");
    else if (direction == CallDirection::Outgoing)
        folder = os::join(candidate, u"Outgoing");
    if (!os::FileInfo(folder).is_directory())
        os::create_folder(folder);
    os::get_log() << "record folder:" << folder << " store_path:" << candidate << "\n";
    return folder;
}

String NotesStorage::note_prefix(StringView name, StringView number)
{
    if (!name.empty())
        return String(name);
    if (!number.empty())
        return String(number);
    // A name wins over a number; with neither, the note is called Record.
    return u"Record";
}

String NotesStorage::note_title(const platform::LocalTime& time)
{
    return text::from_utf8(platform::local_time::long_date_text(time)) + u" "
        + text::from_utf8(platform::local_time::time_text(time));
}

String NotesStorage::note_file_path(StringView prefix, StringView title, StringView folder)
{
    return os::unique_file_path(String(prefix) + u" " + String(title), folder, u"mp3");
}

}
