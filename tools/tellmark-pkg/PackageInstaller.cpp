/*
 * Installs the program into the device's program folder through host paths and removes it again.
 * install checks the package folder, loads its setup library, refuses while the program runs and
 * lets Install_Init veto. It then copies only the entries belongs_to_program accepts into a
 * staging folder beside the target, and put_in_place swaps that in with rollback. remove mirrors
 * this with the installed library and a rename aside before deleting. Every failure goes through
 * fail, which stores the message and returns false.
 */
#include "PackageInstaller.h"

#include "HookLibrary.h"
#include "core/Application.h"
#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "core/HostPath.h"
#include "core/Path.h"
#include "core/Shortcut.h"
#include "core/SingleInstance.h"
#include "platform/DeviceNamespace.h"
#include "platform/HostFileSystem.h"
#include "platform/HostTree.h"
#include "platform/LocalSocketClient.h"

#include <filesystem>

namespace {

constexpr char program_file[] = "tellmark";

// Empty when the device path has no host path; callers treat empty as failure.
std::string device_host_path(StringView device_path)
{
    return os::host_path(device_path).value_or(std::string());
}

// False both for a missing path and for a non-directory.
bool is_directory(const std::string& host)
{
    auto info = platform::host_fs::stat(host);
    return info.exists && info.is_directory;
}

}

PackageInstaller::PackageInstaller()
{
    // Done before any device path is mapped, so program_folder and shortcut_path resolve inside
    // the device.
    platform::DeviceNamespace::place_program_folder_on_device();
}

bool PackageInstaller::fail(const std::string& message)
{
    m_error = message;
    return false;
}

// For example, the directory "icons" and the files "de.lng" and "tellmark" belong, while
// "readme.txt" does not; a directory named "tellmark" does not either, since directories match
// only three names.
bool PackageInstaller::belongs_to_program(const std::string& name, bool is_directory)
{
    if (is_directory)
        return name == "skins" || name == "help" || name == "icons";
    auto ends_with = [&](const char* suffix) { return name.ends_with(suffix); };
    return name == program_file || name == HookLibrary::file_name || name == "keyboard.txt"
        || ends_with(".lng") || ends_with(".wav");
}

bool PackageInstaller::program_running() const
{
    // A successful connect to the single-instance socket is taken to mean the program is running.
    platform::LocalSocketClient client;
    return client.connect(SingleInstance::socket_path(Application::main_window_class()));
}

bool PackageInstaller::install(const std::string& package_folder)
{
    std::error_code code;
    // Relative and ".." parts are resolved so that the comparison with the target below sees the
    // same spelling.
    auto package = std::filesystem::weakly_canonical(std::filesystem::absolute(package_folder, code), code).string();
    if (code || !is_directory(package))
        return fail(package_folder + ": no such folder");
    auto program = platform::host_fs::stat(package + "/" + program_file);
    if (!program.exists || program.is_directory)
        return fail(package + ": no program \"" + program_file + "\" in it");
    HookLibrary hooks(package + "/" + HookLibrary::file_name);
    if (!hooks.is_usable())
        return fail(hooks.error());
    // Checked after the hooks load and before Install_Init, so a refusal changes nothing and calls
    // no hook.
    if (program_running())
        return fail("Tellmark is running; close it first");
    if (hooks.install_init(nullptr) != SETUP_CONTINUE)
        return fail("the setup library stopped the installation");

    auto target = device_host_path(program_folder);
    // Rejects installing from the installed folder itself, which the renames below would move
    // away.
    if (target.empty() || package == target)
        return fail("cannot install the program over itself");
    auto staging = target + ".new";
    std::string error;
    platform::host_tree::remove(staging, error); // left by an earlier run that was killed
    // Creates the target's parent, such as the ".../Program Files" above ".../Program
    // Files/Tellmark".
    if (!platform::host_fs::make_directories(target.substr(0, target.rfind('/'))))
        return fail("cannot create the folder of " + target);
    // A partly copied staging folder is removed so that none is left behind.
    if (!platform::host_tree::copy(package, staging, belongs_to_program, error)) {
        std::string ignored;
        platform::host_tree::remove(staging, ignored);
        return fail(error);
    }
    if (!put_in_place(staging, target))
        return false;
    // Install_Exit's result is not checked; the install already counts as done.
    hooks.install_exit(nullptr, program_folder);
    return true;
}

// Swaps the staged copy in, writes the shortcut, and only then lets the
// previous install go; any failure before that restores it.
bool PackageInstaller::put_in_place(const std::string& staging, const std::string& target)
{
    // A stale ".old" is cleared first so the rename aside has a free name.
    auto old = target + ".old";
    std::string error;
    platform::host_tree::remove(old, error);
    bool had_old = is_directory(target);
    int number = 0;
    if (had_old && !platform::host_fs::rename(target, old, number)) {
        platform::host_tree::remove(staging, error);
        return fail("cannot move the installed program aside: " + target);
    }
    // Deletes whatever is at the target and renames the previous install back when there was one.
    auto restore = [&] {
        std::string ignored;
        platform::host_tree::remove(target, ignored);
        int n = 0;
        if (had_old)
            platform::host_fs::rename(old, target, n);
    };
    if (!platform::host_fs::rename(staging, target, number)) {
        platform::host_tree::remove(staging, error);
        restore();
        return fail("cannot move the new program into " + target);
    }
    auto shortcuts = device_host_path(os::parent_folder(shortcut_path));
    String command = u"\"";
    // Gives the quoted command "\Program Files\Tellmark\tellmark".
    command.append(program_folder).append(u"\\tellmark\"");
    // A shortcut failure rolls back, leaving the previous install, or no install if there was
    // none.
    if (!platform::host_fs::make_directories(shortcuts) || !os::write_shortcut(shortcut_path, command)) {
        restore();
        return fail("cannot write the shortcut " + device_host_path(shortcut_path));
    }
    // The previous install is dropped only after everything succeeded; a failure here is ignored.
    platform::host_tree::remove(old, error);
    return true;
}

bool PackageInstaller::remove()
{
    auto target = device_host_path(program_folder);
    if (target.empty() || !is_directory(target))
        return fail("Tellmark is not installed on this device");
    HookLibrary hooks(target + "/" + HookLibrary::file_name);
    if (!hooks.is_usable())
        return fail(hooks.error());
    if (program_running())
        return fail("Tellmark is running; close it first");
    // The hook can veto before anything is touched.
    if (hooks.uninstall_init(nullptr, program_folder) != SETUP_CONTINUE)
        return fail("the setup library stopped the removal");
    // A shortcut that is already gone is not an error.
    if (os::FileInfo(shortcut_path).exists() && !os::delete_file(shortcut_path))
        return fail("cannot delete the shortcut " + device_host_path(shortcut_path));
    auto old = target + ".old";
    std::string error;
    platform::host_tree::remove(old, error);
    int number = 0;
    // Renamed aside first, so a failed tree removal leaves only ".old" instead of a partial
    // program folder.
    if (!platform::host_fs::rename(target, old, number))
        return fail("cannot remove " + target);
    if (!platform::host_tree::remove(old, error))
        return fail(error);
    hooks.uninstall_exit(nullptr);
    return true;
}
