// The skin file read in place: lookups of every property kind whatever
// layout the writer chose, name order, the scale shift, the swap that keeps
// the old skin, and refusal of broken files.
#include "skin/Properties.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using skin::Color;
using skin::NodeRecord;
using skin::PictureEntry;
using skin::Point;
using skin::PropertyTable;
using skintest::node;
using skintest::P;

// Packs the four corner points of a picture slice, the picture index and the flag in the order
// PictureEntry keeps them. Picture defaults to the first listed picture and flag to zero.
PictureEntry corners(Point o1, Point i1, Point i2, Point o2, int picture = 0, uint8_t flag = 0)
{
    return { o1, i1, i2, o2, picture, flag };
}

// A skin of three forms and a plain node, with every property kind, names
// that differ only in length, and a nested child.
skin::SkinSource sample_source()
{
    skin::SkinSource s;
    // Two pictures and two fonts, so index 1 in the properties below picks pic_b and the font
    // written as the bare size 9.
    s.pictures = { u"pic_a", u"pic_b" };
    s.fonts = { u"16 1 0 0 DejaVu Sans", u"9" };
    // The integers -7 and 2147483647 check that the sign and the full 32-bit range survive. The
    // colour's alpha is written as 0, yet the lookups below expect it back as 255.
    s.nodes.push_back({ u"FormMain",
        node({ P::string(u"id", u"main"), P::string(u"text", u"short"), P::string(u"text2", u"longer"),
                 P::integer_value(u"cache", 1), P::integer_value(u"a", -7), P::integer_value(u"b", 2147483647),
                 P::font(u"font", 1), P::point_value(u"design_size", { 3, -2 }),
                 P::picture_value(u"src", corners({ 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 }, 1, 9)),
                 P::colour_value(u"color", { 10, 20, 30, 0 }) },
            { node({ P::string(u"type", u"node"), P::string(u"id", u"child") },
                { node({ P::string(u"type", u"color"), P::string(u"id", u"grandchild") }) }) }) });
    s.nodes.push_back({ u"FormA", node({ P::string(u"id", u"a") }) });
    s.nodes.push_back({ u"FormZ", node({ P::string(u"text", u"short") }) });
    // main_memory begins in lowercase, so in byte order it must sort after every Form name. Its
    // stored alpha of 4 is also expected back as 255.
    s.nodes.push_back({ u"main_memory", node({ P::colour_value(u"color", { 1, 2, 3, 4 }) }) });
    return s;
}

skintest::MemoryResources sample_resources()
{
    skintest::MemoryResources r;
    // The two pictures have different sizes, so a lookup of src can be checked to return pic_b (8
    // by 8) and not pic_a (4 by 2).
    r.files[u"pic_a.bmp"] = skintest::picture(4, 2);
    r.files[u"pic_b.bmp"] = skintest::picture(8, 8);
    return r;
}

// Holds every assertion about sample_source for a loaded skin. It runs after each layout, after
// failed loads and after loads from files, so any of those that disturbs the current tables is
// caught by the same checks.
void expect_sample_lookups(const skin::Properties& skin, const std::string& label)
{
    SCOPED_TRACE(label);
    NodeRecord main = skin.find_form(u"FormMain");
    ASSERT_TRUE(main);
    // Form is a prefix of every form name and FormMain2 extends one, so both miss only if the
    // search compares whole names and not prefixes.
    EXPECT_FALSE(skin.find_form(u"Form"));
    EXPECT_FALSE(skin.find_form(u"FormMain2"));
    EXPECT_FALSE(skin.find_form(u""));
    EXPECT_TRUE(skin.find_form(u"FormA"));
    EXPECT_TRUE(skin.find_form(u"FormZ"));
    // forms() must yield the names in sorted byte order. Each record it yields must equal what
    // find_form returns for that name.
    std::vector<String> names;
    for (auto& [name, record] : skin.file().forms()) {
        names.push_back(name);
        EXPECT_EQ(record, skin.find_form(name));
    }
    EXPECT_EQ(names, (std::vector<String> { u"FormA", u"FormMain", u"FormZ", u"main_memory" }));
    // Alpha stored as 4 reads back as 255, as alpha 0 does for FormMain below.
    EXPECT_EQ(skin.color_property(skin.find_form(u"main_memory"), u"color", {}), (Color { 1, 2, 3, 255 }));

    EXPECT_EQ(skin.string_property(main, u"id"), u"main");
    EXPECT_EQ(skin.string_property(main, u"text"), u"short");
    // text, text2, tex and text3 differ only in length, so a stored name must match neither a
    // longer key nor a shorter one.
    EXPECT_EQ(skin.string_property(main, u"text2"), u"longer");
    EXPECT_EQ(skin.string_property(main, u"tex", u"dflt"), u"dflt");
    EXPECT_EQ(skin.string_property(main, u"text3", u"dflt"), u"dflt");
    EXPECT_EQ(skin.string_property(skin.find_form(u"FormZ"), u"text"), u"short");
    EXPECT_EQ(skin.int_property(main, u"a", 0), -7);
    // The largest 32-bit value round-trips unchanged through the integer table.
    EXPECT_EQ(skin.int_property(main, u"b", 0), 2147483647);
    EXPECT_EQ(skin.int_property(main, u"cache", 0), 1);
    EXPECT_EQ(skin.int_property(main, u"c", 42), 42);
    // A name held in another table is not found in this one.
    EXPECT_EQ(skin.int_property(main, u"text", 5), 5);
    // Font index 1 is the entry written as just 9. That gives size 9, and the face is the one the
    // reader supplies when only a size is given.
    auto font = skin.font_property(main, u"font", nullptr);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->description().size, 9);
    EXPECT_EQ(font->description().face, u"Tahoma");
    EXPECT_EQ(skin.point_property(main, u"design_size", {}), (Point { 3, -2 }));
    // src names picture 1, so its bitmap is pic_b at 8 by 8. At 96 dpi the slice carries the four
    // corners and flag 9 from corners() unchanged.
    skin::ImageSlice src = skin.picture_property(main, u"src");
    ASSERT_TRUE(src.bitmap);
    EXPECT_EQ(src.bitmap->size(), (skin::Size { 8, 8 }));
    EXPECT_EQ(src.outer_top_left, (Point { 1, 2 }));
    EXPECT_EQ(src.inner_top_left, (Point { 3, 4 }));
    EXPECT_EQ(src.inner_bottom_right, (Point { 5, 6 }));
    EXPECT_EQ(src.outer_bottom_right, (Point { 7, 8 }));
    EXPECT_EQ(src.flag, 9);
    EXPECT_EQ(skin.color_property(main, u"color", {}), (Color { 10, 20, 30, 255 }));

    ASSERT_EQ(skin.child_count(main), 1);
    NodeRecord child = skin.child(main, 0);
    EXPECT_EQ(skin.string_property(child, u"id"), u"child");
    ASSERT_EQ(skin.child_count(child), 1);
    EXPECT_EQ(skin.string_property(skin.child(child, 0), u"id"), u"grandchild");
    // Index 1 is past the single grandchild, so child() returns an empty record and does not fail.
    EXPECT_FALSE(skin.child(child, 1));
    // No record: every lookup gives the default.
    EXPECT_EQ(skin.int_property({}, u"a", 3), 3);
    EXPECT_EQ(skin.string_property(skin.find_form(u"nothing"), u"id", u"x"), u"x");
}

TEST(SkinFileRead, EveryLayoutAWriterMayChooseReadsTheSame)
{
    // Each layout places the same data differently, as the case names tell. The reader must give
    // identical answers for all of them.
    const struct {
        const char* name;
        skin::SkinLayout layout;
    } cases[] = {
        { "compact", {} },
        { "junk in unread bytes, odd offsets", { 0xA5, 3, false, false, false, false } },
        { "form index as a chain", { 0, 0, true, false, false, false } },
        { "children before parents", { 0xFF, 2, false, true, false, false } },
        { "string area at the end", { 0, 1, false, false, true, false } },
        { "texts in reverse order", { 0x5A, 0, true, true, true, true } },
    };
    for (const auto& c : cases) {
        // Fresh resources for each case, because MemoryResources records every name it is asked
        // for.
        skintest::MemoryResources resources = sample_resources();
        skin::Properties skin;
        // 96 dpi keeps the scale shift at zero, so points and corners compare unscaled.
        ASSERT_TRUE(skintest::load(skin, sample_source(), resources, 96, c.layout)) << c.name;
        expect_sample_lookups(skin, c.name);
    }
}

// A skin of one form with one integer. Names one letter below (FormOnlx) and above (FormOnlz) the
// only entry, and the shorter cach, must all miss and not step off either end of a one-entry index
// or table.
TEST(SkinFileRead, SingleEntryIndexAndTables)
{
    skin::SkinSource s;
    s.nodes.push_back({ u"FormOnly", node({ P::integer_value(u"cache", 3) }) });
    skintest::MemoryResources resources;
    skin::Properties skin;
    ASSERT_TRUE(skintest::load(skin, s, resources));
    NodeRecord only = skin.find_form(u"FormOnly");
    ASSERT_TRUE(only);
    EXPECT_FALSE(skin.find_form(u"FormOnlx"));
    EXPECT_FALSE(skin.find_form(u"FormOnlz"));
    EXPECT_EQ(skin.int_property(only, u"cache", 0), 3);
    EXPECT_EQ(skin.int_property(only, u"cachf", -1), -1);
    EXPECT_EQ(skin.int_property(only, u"cach", -1), -1);
}

TEST(SkinFileRead, EmptySkinLoads)
{
    skintest::MemoryResources resources;
    skin::Properties skin;
    ASSERT_TRUE(skintest::load(skin, {}, resources));
    EXPECT_FALSE(skin.find_form(u"FormMain"));
    // An empty skin still has a header, and its root word at offset 72 holds -1. That is the one
    // negative root the broken-file cases below accept.
    EXPECT_EQ(skin.file().i32(72), -1);
}

TEST(SkinFileRead, ScaleShiftOnPointsPicturesAndFonts)
{
    const struct {
        int dpi, shift;
    } cases[] = { { 96, 0 }, { 191, 0 }, { 192, 1 }, { 383, 1 }, { 384, 2 }, { 600, 2 } };
    for (const auto& c : cases) {
        skintest::MemoryResources resources = sample_resources();
        skin::Properties skin;
        ASSERT_TRUE(skintest::load(skin, sample_source(), resources, c.dpi));
        const int m = 1 << c.shift;
        NodeRecord main = skin.find_form(u"FormMain");
        EXPECT_EQ(skin.scale_shift(), c.shift) << c.dpi;
        EXPECT_EQ(skin.point_property(main, u"design_size", {}), (Point { 3 * m, -2 * m })) << c.dpi;
        // A default handed to point_property comes back as given, never scaled.
        EXPECT_EQ(skin.point_property(main, u"border_min", { 5, 7 }), (Point { 5, 7 })) << "defaults unshifted";
        skin::ImageSlice src = skin.picture_property(main, u"src");
        EXPECT_EQ(src.outer_top_left, (Point { 1 * m, 2 * m })) << c.dpi;
        EXPECT_EQ(src.outer_bottom_right, (Point { 7 * m, 8 * m })) << c.dpi;
        EXPECT_EQ(src.scale_shift, c.shift);
        // The font description carries the same factor, 1 << shift, as its size_multiplier.
        EXPECT_EQ(skin.font_property(main, u"font", nullptr)->description().size_multiplier, m) << c.dpi;
    }
}

TEST(SkinFileRead, FailedLoadKeepsTheOldSkin)
{
    skintest::MemoryResources resources = sample_resources();
    skin::Properties skin;
    ASSERT_TRUE(skintest::load(skin, sample_source(), resources));

    // other lists a picture the resources lack, so its load fails while the pictures are read.
    skin::SkinSource other;
    other.pictures = { u"pic_a", u"gone" };
    other.nodes.push_back({ u"FormMain", node({ P::string(u"id", u"other") }) });
    EXPECT_FALSE(skintest::load(skin, other, resources));
    // 91 zero bytes are shorter than the header the reader accepts, so adopt refuses the
    // replacement and returns false.
    EXPECT_FALSE(skin.adopt(std::make_unique<skin::PropertiesImpl>(std::vector<uint8_t>(91, 0), u"", skin::DisplayConfig {}), u"x"));
    expect_sample_lookups(skin, "after failed loads");

    // The loader asked for the pictures in list order and stopped at the missing one.
    EXPECT_EQ(resources.asked.back(), u"gone.bmp");
}

// Offsets in a skin written by the writer in its compact layout: the header
// is followed by the property names, then the string area.
std::vector<uint8_t> sample_bytes()
{
    return skin::write_skin(sample_source()).bytes;
}

// Stores v little-endian, low byte first: 0x01020304 becomes 04 03 02 01 at b[at] to b[at + 3].
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(SkinFileRead, BrokenFilesAreRefused)
{
    const std::vector<uint8_t> good = sample_bytes();
    skin::SkinFile view(good.data(), good.size());
    // Offsets come from an undamaged view of the same bytes, so each case can aim at a real root,
    // form record or entry. main_child_slot is the word of FormMain's record that the child cases
    // overwrite.
    const int64_t root = view.i32(72);
    const NodeRecord main = view.find_form(u"FormMain");
    const int64_t main_child_slot = main.offset + 16;
    // Each lambda damages one copy of the good bytes. The header words hit are 72 (root), 76
    // (picture count), 84 (string area) and 88 (text count), as the case names show. The lambdas
    // that capture view by reference read good, which lives for the whole test.
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        { "cut below the header", [](auto& b) { b.resize(91); } },
        { "wrong magic", [](auto& b) { b[6] ^= 1; } },
        { "cut in half", [](auto& b) { b.resize(b.size() / 2); } },
        { "root past the end", [](auto& b) { put32(b, 72, static_cast<uint32_t>(b.size())); } },
        { "root negative but not -1", [](auto& b) { put32(b, 72, static_cast<uint32_t>(-5)); } },
        { "negative picture count", [](auto& b) { put32(b, 76, static_cast<uint32_t>(-1)); } },
        { "huge text count", [](auto& b) { put32(b, 88, 0x7FFFFFFF); } },
        { "string area past the end", [](auto& b) { put32(b, 84, static_cast<uint32_t>(b.size() + 2)); } },
        { "index entry points back to the root", [root](auto& b) { put32(b, static_cast<size_t>(root), static_cast<uint32_t>(root)); } },
        { "child is its own parent", [main, main_child_slot](auto& b) { put32(b, static_cast<size_t>(main_child_slot), static_cast<uint32_t>(main.offset)); } },
        { "child past the end", [main_child_slot](auto& b) { put32(b, static_cast<size_t>(main_child_slot), static_cast<uint32_t>(b.size() - 4)); } },
        { "table bounds out of order", [main](auto& b) { b[main.offset + 4] = 0xFF; b[main.offset + 5] = 0xFF; } },
        { "child count past the end", [main](auto& b) { b[main.offset + 14] = 0xFF; b[main.offset + 15] = 0xFF; } },
        { "font index beyond the fonts", [&view, main](auto& b) {
             // The font entry's index word starts 4 bytes in, and 2 is one past the two fonts.
             put32(b, static_cast<size_t>(view.find_entry(main, PropertyTable::font, u"font") + 4), 2); } },
        { "text index beyond the texts", [&view, main](auto& b) {
             int64_t e = view.find_entry(main, PropertyTable::string, u"id");
             // Setting byte 2 of the id entry to 0x40 puts its text index past the texts the
             // sample holds.
             b[e + 2] = 0x40; } },
        { "picture index beyond the pictures", [&view, main](auto& b) {
             // Byte 18 of the src entry is its picture index, and 2 is one past pic_a and pic_b.
             b[view.find_entry(main, PropertyTable::picture, u"src") + 18] = 2; } },
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        skintest::MemoryResources resources = sample_resources();
        // Built straight from bytes with an empty path and a default display config. loaded()
        // reports whether the bytes passed the reader's checks.
        skin::PropertiesImpl impl(std::move(bytes), u"", {}, resources);
        EXPECT_FALSE(impl.loaded()) << c.name;
    }
}

TEST(SkinFileRead, KeptMalformedFilesAreRefused)
{
    const std::string folder = test::source_dir() + "/tests/data/skin_malformed";
    int files = 0;
    // Every kept file must be refused. The count makes the test fail when the folder holds no
    // files, so it cannot pass with nothing checked.
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        skintest::MemoryResources resources;
        skin::PropertiesImpl impl(std::move(bytes), u"", {}, resources);
        EXPECT_FALSE(impl.loaded()) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

// Loading through files: pictures beside the skin, log lines, listeners.
class LoadSkinFile : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // Turns on the Log registry value, so that load_skin writes the lines log_text reads back.
        os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 1);
    }
    void TearDown() override
    {
        // Turned off again so later tests run without logging.
        os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 0);
        os::get_log() << "";
        DeviceFixture::TearDown();
    }
    std::string log_text()
    {
        // Skips the first two bytes and keeps the first byte of each following pair. That narrows
        // ASCII text stored as little-endian 16-bit units after a two-byte mark, and a trailing
        // odd byte is dropped.
        std::string bytes = read_file(host("Temp/test_skin.txt"));
        std::string narrow;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            narrow += bytes[i];
        return narrow;
    }
    void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        write_file(path, std::string(bytes.begin(), bytes.end()));
    }
    // Builds an uncompressed BMP: a 14-byte file header, then a 40-byte info header, so pixels
    // start at 54, with each row padded to 4 bytes. For 4 pixels at 16 bits the stride is (64 +
    // 31) / 32 * 4 = 8 bytes, and for 8 pixels at 24 bits it is 24.
    static std::string bmp(int width, int height, int bits)
    {
        std::string b = "BM";
        // Appends the low n bytes of v, low byte first.
        auto put = [&b](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                b += char(v >> (8 * i));
        };
        const int stride = (bits * width + 31) / 32 * 4;
        put(54 + stride * height, 4);
        put(0, 4);
        put(54, 4);
        put(40, 4);
        put(width, 4);
        put(height, 4);
        put(1, 2);
        put(bits, 2);
        // Six zero words fill the rest of the 40-byte info header. After them every pixel byte is
        // 0x11.
        for (int i = 0; i < 6; ++i)
            put(0, 4);
        return b + std::string(stride * height, '\x11');
    }
};

TEST_F(LoadSkinFile, PicturesFromTheSkinFolderAndTheLogLines)
{
    std::filesystem::create_directories(host("skins"));
    // The compact writer's output is loaded from disk, and the pictures are looked up beside it as
    // name plus .bmp.
    write_bytes(host("skins/test.skin"), sample_bytes());
    write_file(host("skins/pic_a.bmp"), bmp(4, 2, 16));
    write_file(host("skins/pic_b.bmp"), bmp(8, 8, 16));
    skin::Properties skin;
    ASSERT_TRUE(skin.load_skin(u"\\skins\\test.skin", {}));
    EXPECT_EQ(skin.path(), u"\\skins\\test.skin");
    expect_sample_lookups(skin, "from files");
    const std::string log = log_text();
    // Only the presence of each line is checked, not its order, since find searches the whole log.
    for (const char* line : { "Properties::load_skin 1\n", "sizeof(Node*4)=8\n", "PictureNode::Size=20\n",
             "Properties::load_skin 2\n", "Properties::load_skin 3\n", "PropertiesImpl::PropertiesImpl picture load time=", " {pic_a}\n", " {pic_b}\n",
             "PropertiesImpl::PropertiesImpl fonts create time=" })
        EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;

    // A 24-bit picture fails the next load with its line; the first skin stays.
    write_bytes(host("skins/deep.skin"), sample_bytes());
    // Rewriting pic_b at 24 bits makes the next load refuse it, and deep.skin is otherwise the
    // same skin.
    write_file(host("skins/pic_b.bmp"), bmp(8, 8, 24));
    EXPECT_FALSE(skin.load_skin(u"\\skins\\deep.skin", {}));
    EXPECT_NE(log_text().find("PropertiesImpl::PropertiesImpl picture failed to load {pic_b}\n"), std::string::npos);
    // The path still names the first skin, because a failed load replaces nothing.
    EXPECT_EQ(skin.path(), u"\\skins\\test.skin");
    expect_sample_lookups(skin, "after a 24-bit picture");

    EXPECT_FALSE(skin.load_skin(u"\\skins\\missing.skin", {}));
    write_file(host("skins/empty.skin"), "");
    EXPECT_FALSE(skin.load_skin(u"\\skins\\empty.skin", {}));
    expect_sample_lookups(skin, "after missing and empty files");
}

TEST_F(LoadSkinFile, BrokenFileFailsWithItsLineAndKeepsTheOldSkin)
{
    std::filesystem::create_directories(host("skins"));
    write_bytes(host("skins/test.skin"), sample_bytes());
    write_file(host("skins/pic_a.bmp"), bmp(4, 2, 16));
    write_file(host("skins/pic_b.bmp"), bmp(8, 8, 16));
    skin::Properties skin;
    ASSERT_TRUE(skin.load_skin(u"\\skins\\test.skin", {}));
    // The kept child_loop file is copied beside the good skin, so it loads through the same path
    // as a real skin.
    std::ifstream in(test::source_dir() + "/tests/data/skin_malformed/child_loop.skin", std::ios::binary);
    write_file(host("skins/loop.skin"), std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    EXPECT_FALSE(skin.load_skin(u"\\skins\\loop.skin", {}));
    EXPECT_NE(log_text().find("PropertiesImpl::PropertiesImpl skin file is broken: node tree loops back"), std::string::npos)
        << log_text();
    expect_sample_lookups(skin, "after a broken file");
}

TEST_F(LoadSkinFile, ReloadTellsListenersInOrder)
{
    struct Recorder : skin::SkinListener {
        std::vector<int>* calls;
        int number;
        void reload_skin(skin::Properties&) override { calls->push_back(number); }
    };
    std::vector<int> calls;
    Recorder a, b, c;
    a.calls = b.calls = c.calls = &calls;
    a.number = 1, b.number = 2, c.number = 3;
    skin::Properties skin;
    // b, a and c are added, a a second time, then c is removed. The calls {2, 1} show that
    // listeners run in first-added order, that a repeated add does not make a second entry, and
    // that a removed listener is skipped.
    skin.add_listener(&b);
    skin.add_listener(&a);
    skin.add_listener(&c);
    skin.add_listener(&a);
    skin.remove_listener(&c);
    skin.send_reload_skin();
    EXPECT_EQ(calls, (std::vector<int> { 2, 1 }));
    EXPECT_NE(log_text().find("PropertiesImpl::send_reload_skin the rest time="), std::string::npos);
}

}
