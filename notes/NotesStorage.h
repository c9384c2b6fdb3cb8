// Where notes are kept and how a new one is named: the storage list (main
// memory, then the cards by size), the folder a recording goes to, and the
// file path of a new recording.
#pragma once

#include "notes/StorageEntry.h"
#include "platform/LocalTime.h"

#include <vector>

namespace notes {

enum class CallDirection { None, Incoming, Outgoing };

class NotesStorage {
public:
    static constexpr char16_t folder_name[] = u"My Audio Notes";
    static constexpr char16_t main_memory_label[] = u"Menu_MainMemory";
    // Below this many free bytes a card is not recorded to.
    static constexpr uint64_t min_free_bytes = 1000000;

    // Bytes free on the volume of a path; os::free_bytes unless a test
    // stands in for a nearly full card.
    using FreeBytes = uint64_t (*)(StringView path);

    // Main memory first, then the cards from the smallest to the largest;
    // a path already listed is not listed again.
    static std::vector<StorageEntry> build_storage_list();
    // The folder for a new recording: the largest card's notes folder while
    // its volume exists and has room, else main memory's; the call
    // subfolder for calls. Creates the folder when missing and logs the
    // choice; the caller checks that the folder exists.
    static String choose_record_folder(CallDirection direction, FreeBytes free_bytes = nullptr);
    // The caller's name, else the number, else "Record".
    static String note_prefix(StringView name, StringView number);
    // Long date and time with seconds of the moment, in the host's locale.
    static String note_title(const platform::LocalTime& time);
    // A path for a new "mp3" note in folder that names no existing file:
    // prefix and title, illegal characters blanked, "~1", "~2" ... added
    // while the name is taken.
    static String note_file_path(StringView prefix, StringView title, StringView folder);

private:
    static void insert_sorted(std::vector<StorageEntry>& list, StorageEntry entry, StringView documents);
};

}
