#pragma once

#include <string>

// The device's mail program "\Windows\Tmail.exe" stood in for by a small
// shell script that hands "-attach FILE" to the desktop's xdg-email. It is
// written into the device's Windows folder whenever it is missing, so a
// "Send" works on a device folder made before the script existed.
namespace platform::mail_program {

// The script's text: it reads its own arguments (never through a shell
// expansion of the file name) and starts xdg-email with the attachment.
const std::string& script_text();

// Writes the script at host_path (mode 0755) unless a file is there.
// Returns false when the file is missing and cannot be written; an existing
// file, ours or the user's own, is left as it is.
bool ensure_installed(const std::string& host_path);

}
