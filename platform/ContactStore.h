// The phone's contacts: every vCard file (".vcf") in "\Windows\Contacts". A
// contact is found by phone number (see phone_numbers_match); files are read
// afresh at each search, so contacts added from the shell count at once.
// Files larger than max_file_bytes, and anything that is not a plain file,
// are skipped unread.
#pragma once

#include "platform/VCard.h"

#include <optional>
#include <string>

namespace platform {

class ContactStore {
public:
    static constexpr char16_t folder[] = u"\\Windows\\Contacts";
    static constexpr uintmax_t max_file_bytes = 4 << 20;

    // The first card, in file-name order, with a matching number.
    static std::optional<VCard> find_matching_contact(std::u16string_view number);
};

}
