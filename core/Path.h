// Path macros and the text operations on device paths. "\" and "/" both
// separate; the operations are pure text work except expand_path, which asks
// for the program file and the special folders.
#pragma once

#include "core/Text.h"

namespace os {

// Replaces a leading macro ("%app_path%", "%my_documents%", ...) by its value
// and turns every "/" into "\". A macro anywhere but at the start is left alone.
String expand_path(StringView path);
// Full device path of the program file. Fatal when longer than 1023 characters.
String get_app_path();
// Special folder by shell id (5 documents, 36 windows, 7 startup, 6 favorites,
// 2 programs, 11 start menu, 38 program files); empty when unknown.
String special_folder(int csidl);

bool is_separator(char16_t c);
String strip_trailing_separator(StringView path);
// Up to and including the last separator; empty when there is none.
String folder_part(StringView path);
// After the last separator; the whole text when there is none.
String file_name_part(StringView path);
// After the last "." of the file-name part; empty when there is none.
String extension(StringView path);
String name_without_extension(StringView path);
String parent_folder(StringView path);
// Up to and including the first separator that follows a name, so that
// "\Storage Card\x" gives "\Storage Card\" (the volume the path lies on) and
// "a\b" gives "a\". A path of one name gives the whole path.
String leading_part(StringView path);
String join(StringView folder, StringView name);
bool same_path(StringView a, StringView b);
bool path_inside_folder(StringView folder, StringView path);
// Every character of < > : " / \ | ? * becomes a space.
String clean_file_name(StringView name);
bool is_audio_file(StringView path);
// A path in folder, for base (cut so the whole stays within 250 characters and
// cleaned) and extension, that names no existing file or folder: base, then
// base~1, base~2, ...
String unique_file_path(StringView base, StringView folder, StringView extension);

}
