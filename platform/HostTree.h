// Whole folder trees on the host: copying a program folder into place and
// removing one. Symbolic links, devices and other special files are refused,
// not followed, so a tree cannot pull in files from elsewhere or loop.
#pragma once

#include <functional>
#include <string>

namespace platform::host_tree {

// Tells whether a top-level entry (its name, and whether it is a folder) is copied.
using Filter = std::function<bool(const std::string& name, bool is_directory)>;

// Copies the chosen entries of folder from, and everything below them, into
// the new folder to (which must not exist), with their permission bits; every
// file is synced. False with a reason in error on the first failure; what was
// copied so far stays for the caller to remove.
bool copy(const std::string& from, const std::string& to, const Filter& filter, std::string& error);
// Removes the folder and everything in it (links themselves, never their
// targets). True when nothing is left at path.
bool remove(const std::string& path, std::string& error);

}
