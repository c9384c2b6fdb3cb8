// Lets the tool name files as the shell does. The audio engine opens files
// by device path; each host folder the tool needs is linked into a private
// temporary folder and offered to the device as a storage card, so
// "/some/dir/in.wav" becomes "\f0\in.wav" and maps back exactly to the host
// file. The links go when this object does.
#pragma once

#include "core/Text.h"

#include <string>
#include <vector>

namespace tool {

class HostFiles {
public:
    HostFiles();
    ~HostFiles();
    HostFiles(const HostFiles&) = delete;
    HostFiles& operator=(const HostFiles&) = delete;

    // The device path of a host file (which need not exist yet); empty when
    // its folder cannot be reached or its name holds "\\", which no device
    // name can.
    String device_path(const std::string& host_path);

private:
    std::string m_root;
    std::vector<std::string> m_cards;
};

}
