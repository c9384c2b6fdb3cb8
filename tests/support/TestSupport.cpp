/*
 * Creates a temporary folder made unique by mkdtemp and removed recursively on destruction. The
 * device fixture points TELLMARK_DEVICE at one such folder and builds TELLMARK_CARDS from card
 * folders made in another. run_tool spawns a program with its output and error streams redirected
 * into files in a fresh temporary folder, and reads them back after the child exits. Cards added
 * in a test body survive because SetUp runs before it, and TearDown unsets both variables.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test {

TempDir::TempDir()
{
    auto base = std::filesystem::temp_directory_path() / "tellmark-test-XXXXXX";
    std::string pattern = base.string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of a std::string.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(m_path, ignored);
}

void DeviceFixture::SetUp()
{
    setenv("TELLMARK_DEVICE", m_device.path().c_str(), 1);
    setenv("TELLMARK_CARDS", "", 1);
}

void DeviceFixture::TearDown()
{
    unsetenv("TELLMARK_DEVICE");
    unsetenv("TELLMARK_CARDS");
}

std::string DeviceFixture::add_card(const std::string& name)
{
    auto dir = m_card_root.path() + "/" + name;
    std::filesystem::create_directories(dir);
    m_cards.push_back(dir);
    std::string list;
    for (auto& card : m_cards)
        list += (list.empty() ? "" : ":") + card;
    setenv("TELLMARK_CARDS", list.c_str(), 1);
    return dir;
}

void DeviceFixture::write_file(const std::string& host_path, const std::string& contents)
{
    std::filesystem::create_directories(std::filesystem::path(host_path).parent_path());
    std::ofstream(host_path, std::ios::binary) << contents;
}

std::string DeviceFixture::read_file(const std::string& host_path)
{
    std::ifstream in(host_path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string bin_dir()
{
    return TELLMARK_BIN_DIR;
}

std::string source_dir()
{
    return TELLMARK_SOURCE_DIR;
}

static std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

CommandResult run_tool(const std::string& tool, const std::vector<std::string>& arguments)
{
    TempDir capture;
    auto out_path = capture.path() + "/out", err_path = capture.path() + "/err";
    // A bare name resolves in the bin folder; anything with a slash is used as given.
    std::string program = tool.find('/') == std::string::npos ? bin_dir() + "/" + tool : tool;
    std::vector<char*> argv { program.data() };
    // argv wants mutable char pointers, so the arguments are copied, and the copies must outlive
    // the spawn.
    std::vector<std::string> copies(arguments);
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard input reads /dev/null, so a tool waiting for input sees end of file at once.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    CommandResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal reports 128 plus the signal; if spawning fails, exit_code
        // stays -1 and the missing capture files read as empty.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = slurp(out_path);
    result.err = slurp(err_path);
    return result;
}

}
