/*
 * Reads a skin file, either from disk or from a byte vector, and builds the loaded state from it.
 * load checks the header and the file's consistency, loads each picture from the skin's folder as
 * the name plus .bmp, builds the fonts from their descriptions, and copies the texts. m_loaded is
 * set only at the very end. A missing, empty, oversized, cut or broken file, or a picture that
 * comes back without pixels, therefore leaves the object not loaded. Timings and errors go to the
 * log along the way.
 */
#include "skin/PropertiesImpl.h"

#include "core/Clock.h"
#include "core/File.h"
#include "core/Log.h"
#include "core/Path.h"

#include <string>

namespace skin {

namespace {

// The sizes of the file's entry kinds, written at every load so that a log
// from the field shows which layout the reader expects.
void log_entry_sizes()
{
    const std::pair<const char*, int> sizes[] = {
        { "sizeof(Node*4)=", 8 },
        { "sizeof(IntegerNode*4)=", 32 },
        { "sizeof(PointNode*4)=", 32 },
        { "sizeof(Node)=", 2 },
        { "sizeof(IntegerNode)=", 8 },
        { "IntegerNode::Size=", 8 },
        { "sizeof(PointNode)=", 8 },
        { "PointNode::Size=", 8 },
        { "sizeof(ColorNode)=", 8 },
        { "ColorNode::Size=", 8 },
        { "sizeof(StringNode)=", 4 },
        { "StringNode::Size=", 4 },
        { "sizeof(PictureNode)=", 20 },
        { "PictureNode::Size=", 20 },
    };
    for (auto& [name, size] : sizes)
        os::get_log() << name << size << "\n";
}

}

PropertiesImpl::PropertiesImpl(StringView path, const DisplayConfig& config, SkinResources& resources)
{
    log_entry_sizes();
    os::File file(path, os::File::Mode::Read);
    if (!file.is_open())
        return;
    const int64_t size = file.size();
    // An empty file, or a size that cannot be read, returns before any read and leaves the object
    // not loaded.
    if (size <= 0)
        return;
    if (size > max_file_size) {
        os::get_log() << "Error: skin [" << text::to_utf8(path) << "] is too large\n";
        return;
    }
    m_buffer.resize(static_cast<size_t>(size));
    int64_t got = file.read(m_buffer.data(), size);
    if (got != size) {
        os::get_log() << "Error: skin [" << text::to_utf8(path) << "] failed to load\n";
        // What was read is still examined; the check refuses a cut file.
        m_buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    load(os::folder_part(os::expand_path(path)), config, resources);
}

PropertiesImpl::PropertiesImpl(std::vector<uint8_t> bytes, StringView folder, const DisplayConfig& config,
    SkinResources& resources)
    : m_buffer(std::move(bytes))
{
    log_entry_sizes();
    if (static_cast<int64_t>(m_buffer.size()) > max_file_size)
        return;
    String with_separator(folder);
    // A separator is added when it is missing, because load builds each picture path by joining
    // folder and name directly.
    if (!with_separator.empty() && !os::is_separator(with_separator.back()))
        with_separator += u'\\';
    load(with_separator, config, resources);
}

void PropertiesImpl::load(StringView folder, const DisplayConfig& config, SkinResources& resources)
{
    // The file view is built over the buffer at its final size. Every failure below returns before
    // m_loaded is set.
    m_file = SkinFile(m_buffer.data(), m_buffer.size());
    if (!m_file.has_skin_header())
        return;
    if (std::string error = m_file.check(); !error.empty()) {
        os::get_log() << "PropertiesImpl::PropertiesImpl skin file is broken: " << error << "\n";
        return;
    }
    // The scale shift is stored before the pictures load, so the font defaults below use the
    // configured scale.
    m_scale_shift = config.scale_shift();
    const uint32_t start = os::tick_count();

    m_pictures.resize(m_file.picture_count());
    for (int i = 0; i < m_file.picture_count(); ++i) {
        String name = m_file.picture_name(i);
        String path = String(folder) + name + u".bmp";
        ImageSlice picture = resources.load_picture(path);
        Size size = picture.bitmap ? picture.bitmap->size() : Size {};
        // A picture counts as failed only when both sides are zero or there is no bitmap. Slots
        // filled before the failure keep their pictures.
        if (size.width == 0 && size.height == 0) {
            os::get_log() << "PropertiesImpl::PropertiesImpl picture failed to load {" << name << "}\n";
            return;
        }
        m_pictures[i] = std::move(picture);
        os::get_log() << "PropertiesImpl::PropertiesImpl picture load time=" << (os::tick_count() - start) << " {"
                      << name << "}\n";
    }

    m_fonts.resize(m_file.font_count());
    for (int i = 0; i < m_file.font_count(); ++i) {
        // The scale-based defaults come first, and then the file's description is parsed over
        // them.
        FontDescription description = FontDescription::skin_defaults(m_scale_shift);
        description.parse(m_file.font_description(i));
        m_fonts[i] = resources.create_font(description);
    }

    m_texts.resize(m_file.text_count());
    for (int i = 0; i < m_file.text_count(); ++i)
        m_texts[i] = m_file.text(i);

    os::get_log() << "PropertiesImpl::PropertiesImpl fonts create time=" << (os::tick_count() - start) << "\n";
    m_loaded = true;
}

}
