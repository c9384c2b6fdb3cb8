// Lets the tool open a skin given as a host path: the skin's folder is linked
// into a private temporary folder and offered to the device as a storage
// card, so "/some/dir/x.skin" is "\s0\x.skin" and its pictures are found
// beside it. The device root itself moves into the temporary folder too
// unless TELLMARK_DEVICE is set, so the tool leaves nothing behind. The
// links go when this object does.
#pragma once

#include "core/Text.h"

#include <string>

namespace tool {

class HostFolder {
public:
    HostFolder();
    ~HostFolder();
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    // The device path of an existing host file; empty when it cannot be reached.
    String device_path(const std::string& host_path);

private:
    std::string m_root;
};

}
