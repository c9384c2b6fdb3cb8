// Maps the program's device paths ("\My Documents\x.mp3") onto host folders.
//
// The mount table, longest prefix first:
//   "\Program Files\Tellmark"  the folder of the running executable
//   "\My Documents"            $TELLMARK_DEVICE/My Documents, else the XDG documents folder
//   "\Temp"                    $TELLMARK_DEVICE/Temp, else $XDG_STATE_HOME/tellmark/Temp
//   "\<card name>"             each storage card (TELLMARK_CARDS=DIR1:DIR2, else every
//                              removable mount under /media/$USER and /run/media/$USER)
//   "\" (everything else)      $TELLMARK_DEVICE, else $XDG_DATA_HOME/tellmark/device
// Prefixes match without regard to ASCII case, as the device's file system does.
// current() keeps one table for the whole process and makes it again when the
// environment variables above change or the kernel reports a change of the
// mount table, so cards that come and go are seen at once without reading the
// mount table on every file operation.
#pragma once

#include "core/Text.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct StorageCard {
    String name;           // the card's folder name under "\"
    std::string host_path; // where it is mounted on the host
};

class DeviceNamespace {
public:
    // Device paths longer than this many characters fail at the file operation.
    static constexpr size_t max_path = 259;

    static DeviceNamespace from_environment();
    // The process's table, shared by every thread; never null.
    static std::shared_ptr<const DeviceNamespace> current();
    // The host folder of "\" alone, without building the whole table.
    static std::string device_root();

    // The host path of a device path, or nothing when the path is too long.
    // "/" and "\" both separate; a path without a leading separator starts at "\".
    std::optional<std::string> to_host(StringView device_path) const;
    // The device path of a file in the program folder ("\Program Files\Tellmark\<name>").
    String program_file_device_path(StringView file_name) const;
    // Special folder by shell id (CSIDL); empty text for an unknown id.
    static String special_folder(int csidl);

    const std::vector<StorageCard>& cards() const { return m_cards; }
    const std::string& root() const { return m_root; }
    const std::string& program_folder() const { return m_program_folder; }

    // From now on "\Program Files\Tellmark" is the device root's own folder of
    // that name instead of the executable's folder: the package installer
    // works on the device, where the program is installed, not beside itself.
    static void place_program_folder_on_device();

    // Test and tool support: the executable's host path as the namespace sees it.
    static std::string executable_path();

private:
    struct Mount {
        String prefix;
        std::string host;
    };
    std::string m_root;
    std::string m_program_folder;
    std::vector<Mount> m_mounts;
    std::vector<StorageCard> m_cards;
};

}
