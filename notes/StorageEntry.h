// One place where notes may live: main memory or a storage card.
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace notes {

struct StorageEntry {
    String path;  // the storage's notes folder
    String label; // "Menu_MainMemory" (a language key) or the card's name
    uint64_t total_bytes { 0 };
};

}
