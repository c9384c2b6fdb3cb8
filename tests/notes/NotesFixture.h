// A temporary device with the scheduler the folder scanner's timer needs,
// the diagnostic log switched on, and helpers to lay out notes folders.
#pragma once

#include "core/CActiveScheduler.h"
#include "core/Text.h"
#include "tests/core/LogFile.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace test {

class NotesFixture : public DeviceFixture {
protected:
    // The scheduler outlives every timer of the derived fixtures' members.
    NotesFixture()
        : m_scheduler(std::make_unique<CActiveScheduler>(u"SkinnerClass_NotesTest"))
    {
    }
    void SetUp() override
    {
        DeviceFixture::SetUp();
        enable_log();
    }
    void TearDown() override
    {
        disable_log();
        DeviceFixture::TearDown();
    }

    // Host path of the main-memory notes folder, or of a path below it.
    std::string notes_host(const std::string& relative = "") const
    {
        return host("My Documents/My Audio Notes") + (relative.empty() ? "" : "/" + relative);
    }
    // Host path of a card's notes folder, or of a path below it.
    static std::string card_notes_host(const std::string& card_dir, const std::string& relative = "")
    {
        return card_dir + "/My Documents/My Audio Notes" + (relative.empty() ? "" : "/" + relative);
    }
    // Writes a file whose last-write time lies the given hours in the past,
    // so that files sort in a known order.
    void write_aged(const std::string& host_path, const std::string& contents, int hours_ago)
    {
        write_file(host_path, contents);
        auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours_ago);
        std::filesystem::last_write_time(host_path, when);
    }
    String log_text() { return read_log_file(host("Temp/test_notes.txt")); }

    std::unique_ptr<CActiveScheduler> m_scheduler;
};

}
