#include "notes/FolderScanner.h"

#include "core/Path.h"

namespace notes {

void FolderScanner::queue_folder_scan(StringView folder, bool recursive)
{
    m_timer.cancel();
    queue(folder, recursive);
    m_timer.start(step_period);
}

// A search already open is kept: closing it would drop the rest of the
// folder it is reading from the list.
void FolderScanner::queue(StringView folder, bool recursive)
{
    m_recursive = recursive;
    m_queue.emplace_back(folder);
}

void FolderScanner::on_timer(ActiveTimer& timer)
{
    if (step())
        timer.start(step_period);
}

bool FolderScanner::step()
{
    if (!m_search) {
        if (m_queue.empty()) {
            m_visited.clear();
            m_listener.on_scan_done();
            return false;
        }
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        // A folder met before in this scan (through a link) is not read again.
        if (!m_visited.first_visit(m_current))
            return true;
        m_search.emplace(m_current);
    }
    if (m_search->has_entry()) {
        auto path = os::join(m_current, m_search->name());
        if (!m_search->is_directory())
            m_listener.on_file_found(path);
        else if (m_recursive)
            m_queue.push_back(path);
        m_search->advance();
    }
    if (!m_search->has_entry())
        m_search.reset();
    return true;
}

}
