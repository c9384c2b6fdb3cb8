// Shared test helpers: a temporary device (TELLMARK_DEVICE and TELLMARK_CARDS
// pointing into a fresh folder, removed afterwards) and running the project's
// programs with their output captured.
#pragma once

#include "core/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Points the device at a temporary folder for the life of the fixture.
// Cards are given by add_card() (none by default: TELLMARK_CARDS is empty).
class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a card folder named name and lists it in TELLMARK_CARDS.
    std::string add_card(const std::string& name);
    // The host path of a device path under the temporary device root.
    std::string host(const std::string& relative) const { return m_device.path() + "/" + relative; }
    const std::string& device_root() const { return m_device.path(); }
    void write_file(const std::string& host_path, const std::string& contents);
    std::string read_file(const std::string& host_path);

    TempDir m_device;
    TempDir m_card_root; // cards live outside the device folder, as mounts do
    std::vector<std::string> m_cards;
};

struct CommandResult {
    int exit_code { -1 };
    std::string out;
    std::string err;
};

// Runs a program from the build's bin folder with arguments, in the current
// environment, and waits for it.
CommandResult run_tool(const std::string& tool, const std::vector<std::string>& arguments);
std::string bin_dir();
std::string source_dir();

}
