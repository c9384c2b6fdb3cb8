// A host file opened as playback opens it (audio::SourceFactory): the readers
// tried in the playback order, the first that accepts the file kept, with
// its decoder linked behind it.
#pragma once

#include "audio/PlaybackSource.h"

#include <memory>
#include <string>

namespace tool {

class HostFiles;

// The source of a host file offered through host; null with error set to
// "FILE: no such file" or "FILE: not a file this tool can read (...)".
std::unique_ptr<audio::PlaybackSource> open_host_source(const std::string& host_path, HostFiles& host, std::string& error);

}
