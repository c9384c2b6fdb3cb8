// Receives what the folder scanner finds: each file, then the end of the scan.
#pragma once

#include "core/Text.h"

namespace notes {

class FolderScannerListener {
public:
    virtual ~FolderScannerListener() = default;
    virtual void on_file_found(const String& path) = 0;
    virtual void on_scan_done() = 0;
};

}
