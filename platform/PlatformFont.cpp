#include "platform/PlatformFont.h"

#include "core/Text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Largest glyph height in pixels we open a face at; beyond it a hostile font
// string would make every glyph a huge bitmap.
constexpr int max_pixel_height = 2048;

// The file and face index fontconfig picks for a family, weight and slant.
bool match_face(FcConfig* config, const std::string& family, bool bold, bool italic, std::string& file, int& index)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    int face_index = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &face_index) != FcResultMatch)
            face_index = 0;
        index = face_index;
    }
    FcPatternDestroy(match);
    return found;
}

// The FreeType library and the fontconfig configuration, made on first use
// and kept for the whole run. Faces are opened under the lock because
// FreeType's library object is not safe for concurrent face creation. It is
// never destroyed, so fonts held by other static objects can still close
// their faces at exit.
class FontLibrary {
public:
    static FontLibrary& instance()
    {
        static FontLibrary* library = new FontLibrary;
        return *library;
    }

    std::mutex& lock() { return m_lock; }
    FT_Library freetype() const { return m_freetype; }
    FcConfig* config() const { return m_config; }

    // The face file for a family and style, asked of fontconfig once per
    // combination: a skin makes many sizes of few faces. Call under lock().
    bool find_face(const std::string& family, bool bold, bool italic, std::string& file, int& index)
    {
        std::string key = family + (bold ? "\n1" : "\n0") + (italic ? "1" : "0");
        auto found = m_matches.find(key);
        if (found == m_matches.end()) {
            FaceFile face;
            face.found = match_face(m_config, family, bold, italic, face.file, face.index);
            // Bounded so that a stream of odd names cannot grow it without end.
            if (m_matches.size() >= 256)
                m_matches.clear();
            found = m_matches.emplace(key, std::move(face)).first;
        }
        file = found->second.file;
        index = found->second.index;
        return found->second.found;
    }

private:
    FontLibrary()
    {
        if (FT_Init_FreeType(&m_freetype) != 0)
            m_freetype = nullptr;
        m_config = FcInitLoadConfigAndFonts();
    }
    struct FaceFile {
        bool found { false };
        std::string file;
        int index { 0 };
    };

    std::mutex m_lock;
    FT_Library m_freetype { nullptr };
    FcConfig* m_config { nullptr };
    std::unordered_map<std::string, FaceFile> m_matches;
};

struct Glyph {
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int rows { 0 };
    int advance { 0 };
    std::vector<uint8_t> coverage; // width x rows, 0 ... 255
};

int ceil_26_6(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

}

struct PlatformFont::Impl {
    FT_Face face { nullptr };
    bool antialiased { true };
    bool underline { false };
    // Strength of the made-up bold in 26.6 pixels (0: the face is bold or
    // plain was asked for).
    FT_Pos embolden { 0 };
    bool made_italic { false };
    int em_pixels { 0 };
    mutable std::unordered_map<char32_t, Glyph> glyphs;

    ~Impl()
    {
        if (face) {
            std::lock_guard guard(FontLibrary::instance().lock());
            FT_Done_Face(face);
        }
    }

    const Glyph* glyph(char32_t c) const;
};

const Glyph* PlatformFont::Impl::glyph(char32_t c) const
{
    auto found = glyphs.find(c);
    if (found != glyphs.end())
        return &found->second;
    Glyph g;
    FT_Int32 load_flags = antialiased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
    if (FT_Load_Char(face, c, load_flags) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, embolden);
        if (FT_Render_Glyph(slot, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bitmap.width);
            g.rows = static_cast<int>(bitmap.rows);
            g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
            for (int y = 0; y < g.rows; ++y) {
                const unsigned char* in = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
                uint8_t* out = g.coverage.data() + static_cast<size_t>(y) * g.width;
                for (int x = 0; x < g.width; ++x) {
                    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                        out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                    else
                        out[x] = in[x];
                }
            }
        }
        g.advance = static_cast<int>((slot->advance.x + embolden + 32) >> 6);
    }
    return &glyphs.emplace(c, std::move(g)).first->second;
}

PlatformFont::PlatformFont(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

PlatformFont::~PlatformFont() = default;

std::unique_ptr<PlatformFont> PlatformFont::create(const FontRequest& request)
{
    if (request.height == 0 || std::abs(request.height) > max_pixel_height)
        return nullptr;
    FontLibrary& library = FontLibrary::instance();
    if (!library.freetype() || !library.config())
        return nullptr;
    bool bold = request.weight >= 700;
    std::string file;
    int index = 0;
    auto impl = std::make_unique<Impl>();
    {
        std::lock_guard guard(library.lock());
        if (!library.find_face(text::to_utf8(request.face), bold, request.italic, file, index))
            return nullptr;
        if (FT_New_Face(library.freetype(), file.c_str(), index, &impl->face) != 0) {
            impl->face = nullptr;
            return nullptr;
        }
    }
    FT_Face face = impl->face;
    if (!FT_IS_SCALABLE(face))
        return nullptr;
    int em = -request.height;
    if (request.height > 0) {
        // A cell height: the em is the part of it the face's ascender and
        // descender leave.
        int units = std::max(1, face->ascender - face->descender);
        em = std::max(1, request.height * face->units_per_EM / units);
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0)
        return nullptr;
    impl->em_pixels = em;
    impl->antialiased = request.quality != 3;
    impl->underline = request.underline;
    if (bold && !(face->style_flags & FT_STYLE_FLAG_BOLD))
        impl->embolden = std::max<FT_Pos>(32, em * 64 / 24);
    if (request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) {
        // A slant of about 12 degrees made from the upright outline.
        FT_Matrix shear { 0x10000, 0x0366A, 0, 0x10000 };
        FT_Set_Transform(face, &shear, nullptr);
        impl->made_italic = true;
    }
    return std::unique_ptr<PlatformFont>(new PlatformFont(std::move(impl)));
}

bool PlatformFont::metrics(FontMetrics& out) const
{
    const FT_Size_Metrics& m = m_impl->face->size->metrics;
    int ascent = ceil_26_6(m.ascender);
    int descent = ceil_26_6(-m.descender);
    if (ascent <= 0 || descent < 0)
        return false;
    out.ascent = ascent;
    out.descent = descent;
    out.height = ascent + descent;
    out.internal_leading = std::max(0, out.height - m_impl->em_pixels);
    return true;
}

int PlatformFont::advance(char32_t c) const
{
    return m_impl->glyph(c)->advance;
}

namespace {

uint16_t blend(uint16_t d, uint16_t c, unsigned a)
{
    unsigned dr = d >> 11, dg = (d >> 5) & 0x3F, db = d & 0x1F;
    unsigned cr = c >> 11, cg = (c >> 5) & 0x3F, cb = c & 0x1F;
    unsigned r = (dr * (255 - a) + cr * a + 127) / 255;
    unsigned g = (dg * (255 - a) + cg * a + 127) / 255;
    unsigned b = (db * (255 - a) + cb * a + 127) / 255;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

}

void PlatformFont::draw(uint16_t* pixels, int pitch, int width, int height, int x, int y, std::u32string_view text,
    uint16_t colour, uint16_t key) const
{
    auto row = [&](int r) {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(r) * pitch);
    };
    auto put = [&](uint16_t& d, unsigned coverage) {
        if (coverage == 0)
            return;
        if (d == key)
            d = coverage >= 128 ? colour : d;
        else
            d = coverage == 255 ? colour : blend(d, colour, coverage);
    };
    int pen = x;
    for (char32_t c : text) {
        const Glyph* g = m_impl->glyph(c);
        int gx = pen + g->left, gy = y - g->top;
        int x0 = std::max(0, -gx), x1 = std::min(g->width, width - gx);
        int y0 = std::max(0, -gy), y1 = std::min(g->rows, height - gy);
        for (int r = y0; r < y1; ++r) {
            uint16_t* out = row(gy + r) + gx;
            const uint8_t* in = g->coverage.data() + static_cast<size_t>(r) * g->width;
            for (int i = x0; i < x1; ++i)
                put(out[i], in[i]);
        }
        pen += g->advance;
        if (pen > width + max_pixel_height)
            break; // the rest lies outside the buffer
    }
    if (m_impl->underline && pen > x) {
        FT_Face face = m_impl->face;
        int position = static_cast<int>(-FT_MulFix(face->underline_position, face->size->metrics.y_scale) >> 6);
        int thickness = std::max(1L, FT_MulFix(face->underline_thickness, face->size->metrics.y_scale) >> 6);
        int top = y + std::max(1, position) - thickness / 2;
        for (int r = std::max(0, top); r < std::min(height, top + thickness); ++r) {
            uint16_t* out = row(r);
            for (int i = std::max(0, x); i < std::min(width, pen); ++i)
                put(out[i], 255);
        }
    }
}

}

// fontconfig drops one block while parsing its configuration files, once per
// process and beyond our reach; LeakSanitizer is told to pass over it so that
// sanitizer runs report only leaks of ours.
#if defined(__SANITIZE_ADDRESS__)
#define TELLMARK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELLMARK_LEAK_CHECKED 1
#endif
#endif
#ifdef TELLMARK_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
