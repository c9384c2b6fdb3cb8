// The real folders a walk has entered, known by device and inode rather than
// by path, so that a walk through folder links ("a -> .", "b -> .") enters
// each folder once and ends, while a link to a folder met nowhere else is
// still walked.
#pragma once

#include "core/Text.h"

#include <cstdint>
#include <set>
#include <utility>

namespace os {

class VisitedFolders {
public:
    // True the first time the folder the device path names is met; false
    // when it was met before or cannot be looked up (nothing to walk then).
    bool first_visit(StringView folder);
    void clear() { m_seen.clear(); }

private:
    std::set<std::pair<uint64_t, uint64_t>> m_seen;
};

}
