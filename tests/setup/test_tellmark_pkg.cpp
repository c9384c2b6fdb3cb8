// tellmark-pkg on a fresh temporary device: what an install puts where, what a
// removal takes back, and that every failure leaves the previous install (or
// none) whole.
#include "core/Application.h"
#include "core/Registry.h"
#include "core/Shortcut.h"
#include "core/SingleInstance.h"
#include "device/HardwareKeys.h"
#include "platform/LocalSocketServer.h"
#include "tests/core/LogFile.h"
#include "tests/screens/LanguageTestFiles.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own packages directory. make_package numbers its folders pkg1, pkg2 and so
// on, so one test can build several packages without clashes. Every package starts with copies of
// the built program, the setup library and english.lng.
class TellmarkPkg : public test::DeviceFixture {
protected:
    // A package folder of our own: the built program and setup library.
    std::string make_package()
    {
        auto dir = m_packages.path() + "/pkg" + std::to_string(++m_count);
        fs::create_directories(dir);
        fs::copy_file(test::bin_dir() + "/tellmark", dir + "/tellmark");
        fs::copy_file(test::bin_dir() + "/libtellmark-setup.so", dir + "/libtellmark-setup.so");
        fs::copy_file(test::bin_dir() + "/english.lng", dir + "/english.lng");
        return dir;
    }
    // With no name this gives the install folder itself, which lets a test check that the whole
    // folder is gone.
    std::string installed(const std::string& name = "") { return host("Program Files/Tellmark") + (name.empty() ? "" : "/" + name); }
    std::string shortcut() { return host("Windows/Start Menu/Programs/Tellmark.lnk"); }
    // Every entry of the device's program files and start menu, so a test can
    // tell that nothing was left half done.
    std::string program_state()
    {
        // Each entry is printed as its path below the device root with its size, or "dir" for a
        // folder; an empty folder, for example, gives "/Windows/Start Menu/Programs:dir". The
        // entries are sorted so that the iteration order does not matter, and a top folder that is
        // missing adds nothing. Two states are therefore equal only when they hold the same names
        // and file sizes.
        std::ostringstream state;
        for (auto top : { "Program Files", "Windows/Start Menu" }) {
            if (!fs::exists(host(top)))
                continue;
            std::vector<std::string> entries;
            for (auto& entry : fs::recursive_directory_iterator(host(top)))
                entries.push_back(entry.path().string().substr(device_root().size()) + ":"
                    + (entry.is_regular_file() ? std::to_string(entry.file_size()) : "dir"));
            std::sort(entries.begin(), entries.end());
            for (auto& e : entries)
                state << e << "\n";
        }
        return state.str();
    }

    test::TempDir m_packages;
    int m_count { 0 };
};

TEST_F(TellmarkPkg, InstallThenRemoveLeavesNothingAndGivesButtonsBack)
{
    // The package's program gets mode 04755, with the set-user-id bit set, so the permission check
    // below can show that the bit is not copied.
    auto package = make_package();
    ::chmod((package + "/tellmark").c_str(), 04755);
    write_file(package + "/README.md", "not part of the program");
    fs::create_directories(package + "/skins/bin");
    write_file(package + "/skins/bin/default.skin", "skin");
    // README.md is not part of the program and must not be installed; the nested skins/bin file
    // must be installed.
    auto result = test::run_tool("tellmark-pkg", { "install", package });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::exists(installed("libtellmark-setup.so")));
    EXPECT_TRUE(fs::exists(installed("skins/bin/default.skin")));
    EXPECT_FALSE(fs::exists(installed("README.md")));
    // The program stays runnable; a set-user-id bit in a package is not copied.
    EXPECT_EQ(fs::status(installed("tellmark")).permissions() & (fs::perms::owner_exec | fs::perms::set_uid),
        fs::perms::owner_exec);
    EXPECT_EQ(read_file(shortcut()), os::format_shortcut(u"\"\\Program Files\\Tellmark\\tellmark\""));

    // The installed program takes a button; another program's button whose
    // path holds our name keeps its own.
    device::HardwareKeys keys(false);
    auto list = keys.list();
    auto first_old = list[0].command;
    ASSERT_TRUE(keys.assign(list[0], u"\"\\Program Files\\Tellmark\\tellmark\" record"));
    ASSERT_TRUE(keys.assign(list[1], u"\"\\Windows\\Tellmark Backup.exe\""));

    // Logging covers only the removal, and the log is read before logging is switched off.
    test::enable_log();
    result = test::run_tool("tellmark-pkg", { "remove" });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_FALSE(fs::exists(installed()));
    EXPECT_FALSE(fs::exists(shortcut()));
    // After removal only the empty Programs folder is left. The Tellmark.old check also shows that
    // no backup folder remains.
    EXPECT_EQ(program_state(), "/Windows/Start Menu/Programs:dir\n");
    EXPECT_FALSE(fs::exists(host("Program Files/Tellmark.old")));
    list = keys.list();
    EXPECT_EQ(list[0].command, first_old);
    EXPECT_EQ(list[1].command, u"\"\\Windows\\Tellmark Backup.exe\"");
    auto log = test::read_log_file(host("Temp/tellmark-pkg.txt"));
    test::disable_log();
    EXPECT_NE(log.find(u"stop_app_notification Tellmark.Call\n"), String::npos) << text::to_utf8(log);
}

TEST_F(TellmarkPkg, LocalisedShortcutIsRenamedAndRemovedWithTheProgram)
{
    auto package = make_package();
    // A chinese.lng with the matching PORTAL value makes the install rename the shortcut. The
    // removal must delete the renamed file, leaving Programs empty.
    write_file(package + "/chinese.lng", test::utf16_file(u"PORTAL=ZARURA\r\nskin_ProgramName=Диктофон\r\n"));
    auto result = test::run_tool("tellmark-pkg", { "install", package });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_FALSE(fs::exists(shortcut()));
    EXPECT_TRUE(fs::exists(host("Windows/Start Menu/Programs/Диктофон.lnk")));
    result = test::run_tool("tellmark-pkg", { "remove" });
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::is_empty(host("Windows/Start Menu/Programs")));
}

TEST_F(TellmarkPkg, FailuresKeepThePreviousInstall)
{
    auto good = make_package();
    ASSERT_EQ(test::run_tool("tellmark-pkg", { "install", good }).exit_code, 0);
    // Every failing case below is compared against this state, taken after one good install. A
    // refusal must leave both the previous files and their sizes unchanged.
    auto before = program_state();

    // A file outside every package; link_out points a symbolic link at it.
    auto outside = m_packages.path() + "/secret";
    write_file(outside, "not for the device");
    auto no_library = make_package();
    fs::remove(no_library + "/libtellmark-setup.so");
    auto not_a_library = make_package();
    // The string is split after "\x7f" because "ELF" would otherwise be read as part of the hex
    // escape. The result is a file that starts like a shared library but cannot be loaded.
    write_file(not_a_library + "/libtellmark-setup.so", "\x7f" "ELF garbage");
    auto foreign_library = make_package();
    // A real shared library that loads but does not export the Install_Init and Install_Exit
    // hooks.
    fs::copy_file(SQLITE_LIBRARY, foreign_library + "/libtellmark-setup.so", fs::copy_options::overwrite_existing);
    auto link_out = make_package();
    fs::create_directories(link_out + "/skins");
    fs::create_symlink(outside, link_out + "/skins/secret");
    auto loop = make_package();
    fs::create_directories(loop + "/help");
    // help/again links back to help, so a walk that followed links would never end.
    fs::create_directory_symlink(loop + "/help", loop + "/help/again");
    auto backslash = make_package();
    fs::create_directories(backslash + "/help");
    // In C++ this names a single file whose name holds backslashes, "..\..\evil.html", inside
    // help.
    write_file(backslash + "/help/..\\..\\evil.html", "x");
    auto no_program = make_package();
    fs::remove(no_program + "/tellmark");

    struct {
        const char* what;
        std::vector<std::string> arguments;
        int exit_code;
        const char* message;
    } cases[] = {
        { "missing folder", { "install", m_packages.path() + "/none" }, 1, "no such folder" },
        { "no program", { "install", no_program }, 1, "no program" },
        { "no setup library", { "install", no_library }, 1, "cannot load the setup library" },
        { "broken setup library", { "install", not_a_library }, 1, "cannot load the setup library" },
        { "library without hooks", { "install", foreign_library }, 1, "lacks the hook(s) Install_Init, Install_Exit" },
        { "link out of the package", { "install", link_out }, 1, "refusing a symbolic link" },
        { "looping folder link", { "install", loop }, 1, "refusing a symbolic link" },
        { "backslash in a name", { "install", backslash }, 1, "refusing a name with a backslash" },
        { "no command", {}, 2, "usage" },
        { "unknown command", { "purge" }, 2, "usage" },
        { "extra argument", { "remove", "now" }, 2, "usage" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = test::run_tool("tellmark-pkg", c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(program_state(), before);
    }
}

TEST_F(TellmarkPkg, RefusedWhileTheProgramRunsAndWithoutADevice)
{
    auto package = make_package();
    ASSERT_EQ(test::run_tool("tellmark-pkg", { "install", package }).exit_code, 0);
    auto before = program_state();
    {
        // A listener on the single-instance socket path makes the tool treat the program as
        // running. Both remove and install must then fail with exit code 1. Closing the scope ends
        // the listener.
        platform::LocalSocketServer running(SingleInstance::socket_path(Application::main_window_class()), 1,
            [](const std::u16string&) { return false; });
        ASSERT_TRUE(running.is_listening());
        for (auto arguments : { std::vector<std::string> { "remove" }, std::vector<std::string> { "install", package } }) {
            auto result = test::run_tool("tellmark-pkg", arguments);
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_NE(result.err.find("Tellmark is running"), std::string::npos) << result.err;
        }
    }
    EXPECT_EQ(program_state(), before);
    // With nothing running, remove succeeds. A second remove exits with 1 and reports that the
    // program is not installed.
    ASSERT_EQ(test::run_tool("tellmark-pkg", { "remove" }).exit_code, 0);
    auto again = test::run_tool("tellmark-pkg", { "remove" });
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_NE(again.err.find("not installed"), std::string::npos);

    // A device whose root is a file cannot take the program.
    auto file_device = m_packages.path() + "/plain-file";
    write_file(file_device, "");
    // TELLMARK_DEVICE points at a plain file, so the device root cannot hold folders; all that is
    // required is exit code 1 and some message.
    setenv("TELLMARK_DEVICE", file_device.c_str(), 1);
    auto result = test::run_tool("tellmark-pkg", { "install", package });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_FALSE(result.err.empty());
}

TEST_F(TellmarkPkg, FullDiskWhileCopyingKeepsThePreviousInstall)
{
    // A small file system for the device's program files, so the copy of
    // the program runs out of room half way.
    // Room for a small install (the setup library and a bit), not for a big one.
    auto room = fs::file_size(test::bin_dir() + "/libtellmark-setup.so") + (1 << 20);
    fs::create_directories(host("Program Files"));
    auto mount = test::run_tool("/bin/mount",
        { "-t", "tmpfs", "-o", "size=" + std::to_string(room / 1024 + 1) + "k", "tmpfs", host("Program Files") });
    if (mount.exit_code != 0)
        GTEST_SKIP() << "no right to mount a small file system: " << mount.err;
    // The destructor unmounts the file system even when an assertion ends the test early.
    struct Unmount {
        std::string path;
        ~Unmount() { test::run_tool("/bin/umount", { path }); }
    } unmount { host("Program Files") };

    auto small = make_package();
    // The program is replaced by a short shell script so the small install fits in the room.
    fs::remove(small + "/tellmark");
    write_file(small + "/tellmark", "#!/bin/sh\n");
    ::chmod((small + "/tellmark").c_str(), 0755);
    ASSERT_EQ(test::run_tool("tellmark-pkg", { "install", small }).exit_code, 0);
    auto before = program_state();

    auto big = make_package();
    // big.wav alone is room bytes, as large as the whole file system, so copying the big package
    // must fail with "cannot write" and leave the small install as it was.
    write_file(big + "/big.wav", std::string(room, '\x55'));
    auto result = test::run_tool("tellmark-pkg", { "install", big });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
    EXPECT_EQ(program_state(), before);
}

TEST(SetupLibraryFile, ExportsTheFourHooksAndNeedsLittle)
{
    auto library = test::bin_dir() + "/libtellmark-setup.so";
    // nm prints the dynamic symbols defined by the library, sorted by name. Exactly the four hooks
    // must appear, with no other exported symbol.
    auto symbols = test::run_tool("/usr/bin/nm", { "-D", "--defined-only", "--format=just-symbols", library });
    ASSERT_EQ(symbols.exit_code, 0) << symbols.err;
    EXPECT_EQ(symbols.out, "Install_Exit\nInstall_Init\nUninstall_Exit\nUninstall_Init\n");
#ifndef TELLMARK_SANITIZED
    auto dynamic = test::run_tool("/usr/bin/readelf", { "-d", library });
    std::istringstream lines(dynamic.out);
    std::string line;
    std::vector<std::string> needed;
    // readelf -d prints each NEEDED entry as "Shared library: [name]". The offset 17 is the length
    // of "Shared library: [", so the substring is the name up to the closing bracket.
    while (std::getline(lines, line))
        if (auto open = line.find("Shared library: ["); open != std::string::npos)
            needed.push_back(line.substr(open + 17, line.find(']', open) - open - 17));
    for (auto& name : needed)
        EXPECT_TRUE(name.starts_with("libc.so") || name.starts_with("libstdc++.so") || name.starts_with("libgcc_s.so")
            || name.starts_with("libm.so") || name.starts_with("libsqlite3.so"))
            << name;
#endif
}

}
