// The device's package installer: puts the program into
// "\Program Files\Tellmark" with its start-menu shortcut, and takes it away,
// calling the package's setup library at the fixed points.
//
// install(DIR)                                   on failure
//   load DIR/libtellmark-setup.so, all hooks     nothing changed
//   refuse while the program runs                nothing changed
//   Install_Init                                 nothing changed
//   copy DIR into "Tellmark.new"                 the copy is removed
//   "Tellmark" -> "Tellmark.old", ".new" -> "Tellmark"   renamed back
//   write the shortcut                           the old folder is put back
//   remove "Tellmark.old", Install_Exit          (installed)
//
// remove()
//   load the installed setup library             nothing changed
//   refuse while the program runs                nothing changed
//   Uninstall_Init
//   delete the shortcut                          folder kept
//   "Tellmark" -> "Tellmark.old", remove it      (a failed removal leaves
//   Uninstall_Exit                                 only "Tellmark.old")
//
// Either way the device holds the previous install or the new one, never a
// half-copied program folder.
#pragma once

#include "core/Text.h"

#include <string>

class PackageInstaller {
public:
    static constexpr char16_t program_folder[] = u"\\Program Files\\Tellmark";
    static constexpr char16_t shortcut_path[] = u"\\Windows\\Start Menu\\Programs\\Tellmark.lnk";

    // Works on the device: from here on the program folder is the device's.
    PackageInstaller();

    // package_folder is a host folder with the built or packaged program.
    bool install(const std::string& package_folder);
    bool remove();
    const std::string& error() const { return m_error; }

    // Top-level entries of a package that belong in the program folder.
    static bool belongs_to_program(const std::string& name, bool is_directory);

private:
    bool fail(const std::string& message);
    bool program_running() const;
    bool put_in_place(const std::string& staging, const std::string& target);

    std::string m_error;
};
