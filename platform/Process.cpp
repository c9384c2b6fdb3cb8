#include "platform/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::process {

void terminate(int exit_code)
{
    ::_exit(exit_code);
}

bool spawn(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The middle process tells through a pipe whether the program started:
    // its exit status is lost when SIGCHLD is ignored (a setting that
    // survives exec), since the kernel then reaps it for us.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    // Double fork so that the started program is not left as our zombie.
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        pid_t grandchild = 0;
        char started = ::posix_spawnp(&grandchild, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
        ssize_t ignored = ::write(report[1], &started, 1);
        (void)ignored;
        ::_exit(started ? 0 : 127);
    }
    ::close(report[1]);
    char started = 0;
    ssize_t got;
    do
        got = ::read(report[0], &started, 1);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // Reaps the middle process; ECHILD when the kernel already did.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return got == 1 && started == 1;
}

bool open_with_desktop(const std::string& host_path)
{
    return spawn("xdg-open", { host_path });
}

bool is_executable(const std::string& host_path)
{
    struct stat info {};
    return ::stat(host_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(host_path.c_str(), X_OK) == 0;
}

uint64_t available_memory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(13));
        uint64_t kib = 0;
        fields >> kib;
        return kib * 1024;
    }
    return 0;
}

}
