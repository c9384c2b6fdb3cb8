#include "platform/MailProgram.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::mail_program {

const std::string& script_text()
{
    // "$1" and the file always stay quoted: a note named `a $(touch x) 'b'`
    // reaches xdg-email as one argument and nothing in it runs.
    static const std::string text =
        "#!/bin/sh\n"
        "# Tellmark's mail program: opens a new message with the file given\n"
        "# after -attach, through the desktop's mail client.\n"
        "attach=\n"
        "while [ $# -gt 0 ]; do\n"
        "    case \"$1\" in\n"
        "        -attach) shift; attach=\"$1\" ;;\n"
        "    esac\n"
        "    [ $# -gt 0 ] && shift\n"
        "done\n"
        "if [ -z \"$attach\" ]; then\n"
        "    exec xdg-email\n"
        "fi\n"
        "exec xdg-email --attach \"$attach\"\n";
    return text;
}

bool ensure_installed(const std::string& host_path)
{
    struct stat info {};
    if (::lstat(host_path.c_str(), &info) == 0)
        return true;
    // Written beside its final name and renamed, so a half-written script is
    // never started; O_EXCL keeps us off a file another process is writing.
    const std::string temporary = host_path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0)
        return false;
    const std::string& text = script_text();
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), host_path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}
