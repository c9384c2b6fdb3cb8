// File and folder services on device paths: delete, move, create folders, free
// and total space, opening a file with the shell, walking folders and finding
// the storage cards. Each takes paths with macros and reports failure by its
// result alone.
#pragma once

#include "core/FileInfo.h"
#include "core/Text.h"

#include <cstdint>

namespace os {

bool delete_file(StringView path);
// Renames or moves a file; fails when the target exists. When given, info
// receives the last error of the move.
bool move_file(StringView old_path, StringView new_path, FileInfo* info = nullptr);
// Creates every missing level, outermost first, logging
// "CreateDirectoryW {level} result=0|1" for each level tried. True when the
// folder exists afterwards.
bool create_folder(StringView path);
// Bytes free for the caller on the volume of the path's leading part.
uint64_t free_bytes(StringView path);
// Total bytes of the volume holding the path itself.
uint64_t total_bytes(StringView path);
// Asks the shell to open the file with the given parameter text.
bool execute_file(StringView file, StringView parameters);

class FolderVisitor {
public:
    virtual ~FolderVisitor() = default;
    // Each returns true to go on with the walk.
    virtual bool on_file(const String& path) = 0;
    virtual bool on_folder(const String& path) = 0;
};

// Files of the folder first, then each subfolder (walked at once when
// recursive, before the next one). Entries come in name order. A recursive
// walk enters each real folder once, so folder links that loop end it.
// Returns false when a visitor stopped the walk.
bool enum_folder(StringView folder, StringView file_pattern, StringView folder_pattern,
    bool recursive, FolderVisitor& visitor);

class DriveVisitor {
public:
    virtual ~DriveVisitor() = default;
    // Returns true to go on with the next card.
    virtual bool on_drive(const String& path) = 0;
};

// Calls the visitor with "\<card>" for every storage card of more than
// 1000000 total bytes that does not hold the documents folder.
void find_drives(DriveVisitor& visitor);

// True when name matches a pattern of "*" and "?" (ASCII case ignored).
bool matches_pattern(StringView name, StringView pattern);

}
