// One skin file read into memory: the file bytes (never parsed into objects,
// see SkinFile), its pictures decoded, its fonts made, its texts copied and
// the scale shift of the display it was loaded for. loaded() tells whether
// the whole load succeeded; Properties swaps a loaded one in.
#pragma once

#include "core/Text.h"
#include "skin/DisplayConfig.h"
#include "skin/FontRep.h"
#include "skin/ImageSlice.h"
#include "skin/SkinFile.h"
#include "skin/SkinResources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace skin {

class PropertiesImpl {
public:
    // Files larger than this are not skins and are refused unread.
    static constexpr int64_t max_file_size = 16 * 1024 * 1024;

    // An empty skin (nothing loaded).
    PropertiesImpl() = default;
    // Reads the skin file at path (a device path; macros are expanded) with
    // its pictures from the same folder. Failure leaves loaded() false with
    // the reason in the log.
    PropertiesImpl(StringView path, const DisplayConfig& config, SkinResources& resources = SkinResources::files());
    // A skin held in memory; pictures are looked for in folder (a device path,
    // empty for none).
    PropertiesImpl(std::vector<uint8_t> bytes, StringView folder, const DisplayConfig& config,
        SkinResources& resources = SkinResources::files());

    PropertiesImpl(const PropertiesImpl&) = delete;
    PropertiesImpl& operator=(const PropertiesImpl&) = delete;

    bool loaded() const { return m_loaded; }
    const SkinFile& file() const { return m_file; }
    int scale_shift() const { return m_scale_shift; }
    const std::vector<ImageSlice>& pictures() const { return m_pictures; }
    const std::vector<std::shared_ptr<FontRep>>& fonts() const { return m_fonts; }
    const std::vector<String>& texts() const { return m_texts; }

private:
    void load(StringView folder, const DisplayConfig& config, SkinResources& resources);

    std::vector<uint8_t> m_buffer;
    SkinFile m_file;
    bool m_loaded { false };
    std::vector<ImageSlice> m_pictures;
    std::vector<std::shared_ptr<FontRep>> m_fonts;
    std::vector<String> m_texts;
    int m_scale_shift { 0 };
};

}
