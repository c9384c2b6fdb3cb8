// Walks queued folders breadth first in the background, one directory entry
// per step, and hands each file found to its listener, so the notes list
// fills in while the user interface already runs.
//
//   idle    --queue_folder_scan / queue-->            waiting
//   waiting --step: front folder opened, 1st entry--> reading
//   waiting --step: front folder read before-->       waiting (folder dropped)
//   reading --step: next entry handled-->             reading
//   reading --step: last entry handled-->             waiting
//   waiting --step: queue empty-->                    idle (listener told; no restart)
//
// Every step() is run by the scanner's ActiveTimer, 0.001 s after the one
// before, while there is more to do; queue_folder_scan() starts the timer.
// A folder that cannot be read gives no entries and the walk goes on with
// the next one. Each real folder is read once per scan (until the listener
// is told it is done), so folder links that loop do not keep it going.
#pragma once

#include "core/ActiveTimer.h"
#include "core/TimerListener.h"
#include "core/VisitedFolders.h"
#include "notes/FolderScannerListener.h"
#include "notes/FolderSearch.h"

#include <deque>
#include <optional>

namespace notes {

class FolderScanner : public TimerListener {
public:
    // Seconds between two steps.
    static constexpr double step_period = 0.001;

    // Needs the process's CActiveScheduler, like every ActiveTimer.
    explicit FolderScanner(FolderScannerListener& listener)
        : m_listener(listener)
    {
    }

    // Queues the folder and lets the timer run the steps.
    void queue_folder_scan(StringView folder, bool recursive);
    // Adds a folder to the end of the queue without starting the timer; with
    // recursive set, the subfolders met from now on are queued too.
    void queue(StringView folder, bool recursive);
    // Handles one entry. Returns true while there is more to do (the next
    // step is due), false once the scan is done and the listener was told.
    bool step();
    bool busy() const { return m_search || !m_queue.empty(); }

    void on_timer(ActiveTimer& timer) override;

private:
    FolderScannerListener& m_listener;
    ActiveTimer m_timer { this };
    std::deque<String> m_queue;
    String m_current;
    std::optional<FolderSearch> m_search;
    bool m_recursive { false };
    os::VisitedFolders m_visited;
};

}
