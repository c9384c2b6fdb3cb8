// A program of the build started in the background, for tests that need it
// to run alongside them (single instance, signals).
#pragma once

#include "tests/support/TestSupport.h"

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

class ChildProcess {
public:
    // Resolves the tool inside bin_dir() and spawns it with stdin and stdout on /dev/null, while
    // stderr stays shared with the test. posix_spawn wants mutable char pointers, so the arguments
    // are copied into `copies`, which lives until the spawn call returns. When the spawn fails,
    // m_pid becomes -1, so started() and running() are false and the destructor does nothing.
    ChildProcess(const std::string& tool, const std::vector<std::string>& arguments)
    {
        std::string program = bin_dir() + "/" + tool;
        std::vector<std::string> copies(arguments);
        std::vector<char*> argv { program.data() };
        for (auto& argument : copies)
            argv.push_back(argument.data());
        // posix_spawn needs the argument vector to end in a null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess()
    {
        // Sends SIGKILL and then reaps the child through wait_exit, waiting at most 20 seconds for
        // it.
        if (running()) {
            ::kill(m_pid, SIGKILL);
            wait_exit(std::chrono::seconds(20));
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    bool running()
    {
        // Polls first so that a child which has already ended is reaped and its exit code is
        // cached before the check.
        poll();
        return m_pid > 0 && !m_exit_code;
    }
    void signal(int number)
    {
        if (running())
            ::kill(m_pid, number);
    }
    // The exit code (128 + signal when killed), or -1 when still running.
    int wait_exit(std::chrono::milliseconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Gives -1 when the deadline passes while the child still runs, and also when it never
        // started.
        return m_exit_code.value_or(-1);
    }

private:
    void poll()
    {
        // Once the exit code is cached, waitpid is not called again, because the pid has already
        // been reaped.
        if (m_pid <= 0 || m_exit_code)
            return;
        int status = 0;
        // WNOHANG returns at once while the child runs. A child killed by SIGKILL (9) is recorded
        // as 128 + 9 = 137.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t m_pid { -1 };
    std::optional<int> m_exit_code;
};

}
