// Loading 16-bit bitmaps: row order, padding of odd widths, and refusal of
// every other depth, truncated files and absurd sizes.
#include "skin/BitmapLoader.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using skin::BitmapStatus;
using skin::Pixel;

// Bytes are written little-endian, low byte first. put16(0x1234) appends 0x34, 0x12, and put32
// writes its low half before its high half.
void put16(std::string& b, uint16_t v)
{
    b += char(v & 0xFF);
    b += char(v >> 8);
}
void put32(std::string& b, uint32_t v)
{
    put16(b, uint16_t(v & 0xFFFF));
    put16(b, uint16_t(v >> 16));
}

// A bitmap file with the given rows of pixels in file order, each row padded
// to 4 bytes with 0xEE bytes (which must never be read as pixels).
std::string bmp_file(int width, int height, const std::vector<std::vector<Pixel>>& file_rows, uint16_t bits = 16,
    uint32_t gap = 0)
{
    // Each row is padded with 0xEE bytes until the buffer length is a multiple of 4. Width 3 gives
    // 6 bytes of pixels plus 2 bytes of padding, 8 bytes in all.
    std::string pixels;
    for (const auto& row : file_rows) {
        for (Pixel p : row)
            put16(pixels, p);
        while (pixels.size() % 4)
            pixels += char(0xEE);
    }
    // The header is 54 bytes: a 14-byte file header and a 40-byte info header. The pixel data
    // starts at 54 + gap, and the 0x55 gap bytes check that the decoder uses that offset instead
    // of assuming the pixels follow the headers.
    std::string b = "BM";
    put32(b, uint32_t(54 + gap + pixels.size()));
    put32(b, 0);
    put32(b, 54 + gap);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, bits);
    // These six zero fields fill out the 40-byte info header after the bit count.
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    b += std::string(gap, char(0x55));
    return b + pixels;
}

skin::DecodedBitmap decode(const std::string& bytes)
{
    return skin::decode_565(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::vector<Pixel>> rows_of(const skin::Surface16& s)
{
    // Surface rows are copied top row first, so the expected tables list rows as they appear on
    // screen.
    std::vector<std::vector<Pixel>> rows(s.height());
    for (int y = 0; y < s.height(); ++y)
        rows[y].assign(s.row(y), s.row(y) + s.width());
    return rows;
}

TEST(BitmapDecode, RowOrderAndPadding)
{
    const struct {
        const char* name;
        std::string file;
        std::vector<std::vector<Pixel>> expected;
    } cases[] = {
        { "odd width, bottom-up: 2 bytes of padding skipped", bmp_file(3, 2, { { 1, 2, 3 }, { 4, 5, 6 } }),
            { { 4, 5, 6 }, { 1, 2, 3 } } },
        { "even width, top-down", bmp_file(2, -3, { { 1, 2 }, { 3, 4 }, { 0xF81F, 0xFFFF } }),
            { { 1, 2 }, { 3, 4 }, { 0xF81F, 0xFFFF } } },
        { "one pixel", bmp_file(1, 1, { { 0xABCD } }), { { 0xABCD } } },
        { "pixel data after a gap", bmp_file(1, -2, { { 7 }, { 8 } }, 16, 10), { { 7 }, { 8 } } },
    };
    for (const auto& c : cases) {
        skin::DecodedBitmap result = decode(c.file);
        ASSERT_EQ(result.status, BitmapStatus::ok) << c.name;
        EXPECT_EQ(rows_of(*result.bitmap), c.expected) << c.name;
    }
}

TEST(BitmapDecode, LastRowWithoutItsPaddingIsRead)
{
    std::string file = bmp_file(3, 1, { { 1, 2, 3 } });
    // Removing the last row's 2 padding bytes still decodes: the pixels of the final row are all
    // the data that is needed.
    file.resize(file.size() - 2);
    skin::DecodedBitmap result = decode(file);
    ASSERT_EQ(result.status, BitmapStatus::ok);
    EXPECT_EQ(rows_of(*result.bitmap), (std::vector<std::vector<Pixel>> { { 1, 2, 3 } }));
}

TEST(BitmapDecode, RefusesWhatIsNotA16BitPicture)
{
    // Cutting 3 bytes removes the last row's 2 padding bytes and one byte of its last pixel, so
    // the pixel data really is short.
    std::string truncated = bmp_file(3, 2, { { 1, 2, 3 }, { 4, 5, 6 } });
    truncated.resize(truncated.size() - 3);
    const struct {
        const char* name;
        std::string file;
        BitmapStatus status;
    } cases[] = {
        { "24-bit", bmp_file(1, 1, { { 0, 0 } }, 24), BitmapStatus::not_16_bit },
        { "32-bit", bmp_file(1, 1, { { 0, 0 } }, 32), BitmapStatus::not_16_bit },
        { "no BM", "XX" + bmp_file(1, 1, { { 0 } }).substr(2), BitmapStatus::not_16_bit },
        { "cut in the pixel rows", truncated, BitmapStatus::truncated },
        { "cut in the headers", bmp_file(1, 1, { { 0 } }).substr(0, 30), BitmapStatus::truncated },
        { "empty", "", BitmapStatus::truncated },
        { "width 0", bmp_file(0, 1, { { 0, 0 } }), BitmapStatus::bad_size },
        { "height 0", bmp_file(1, 0, { { 0 } }), BitmapStatus::bad_size },
        { "negative width", bmp_file(-1, 1, { { 0 } }), BitmapStatus::bad_size },
        { "width past the limit", bmp_file(skin::Surface16::max_side + 1, 1, { { 0 } }), BitmapStatus::bad_size },
        { "most negative height", bmp_file(1, INT32_MIN, { { 0 } }), BitmapStatus::bad_size },
        // 16000 x 16000 is allowed as a size, but the file holds two pixels:
        // refused before anything is allocated.
        { "size larger than the file", bmp_file(16000, 16000, { { 0, 0 } }), BitmapStatus::truncated },
    };
    for (const auto& c : cases) {
        skin::DecodedBitmap result = decode(c.file);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_FALSE(result.bitmap) << c.name;
    }
}

// Every kept malformed file must be refused with no bitmap. Requiring at least one file stops a
// wrong or empty data folder from passing without checking anything.
TEST(BitmapDecode, KeptMalformedFilesAreAllRefused)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(test::source_dir() + "/tests/data/bmp_malformed")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        skin::DecodedBitmap result = decode(bytes);
        EXPECT_NE(result.status, BitmapStatus::ok) << entry.path();
        EXPECT_FALSE(result.bitmap) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

// The registry value Log is set to 1 so load_565 writes its log lines, and set back to 0 at
// tear-down.
class LoadBitmap : public test::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 1);
    }
    void TearDown() override
    {
        os::reg_write_dword(u"HKEY_CURRENT_USER\\Software\\Orvane", u"Log", 0);
        os::get_log() << "";
        DeviceFixture::TearDown();
    }
    // The log file is read as UTF-16: the first 2 bytes are skipped and only the low byte of each
    // later pair is kept, which is enough for the ASCII lines checked here.
    std::string log_text()
    {
        std::string bytes = read_file(host("Temp/test_skin.txt"));
        std::string narrow;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            narrow += bytes[i];
        return narrow;
    }
};

TEST_F(LoadBitmap, GoodFileGivesAWholeSlice)
{
    write_file(host("pic.bmp"), bmp_file(3, 2, { { 1, 2, 3 }, { 4, 5, 6 } }));
    skin::ImageSlice slice = skin::load_565(u"\\pic.bmp");
    ASSERT_FALSE(slice.empty());
    EXPECT_EQ(slice.size(), (skin::Size { 3, 2 }));
    EXPECT_EQ(slice.inner_top_left, (skin::Point { 0, 0 }));
    EXPECT_EQ(slice.inner_bottom_right, (skin::Point { 3, 2 }));
    // The value is 4 because the file stores rows bottom-up, so its second row { 4, 5, 6 } is the
    // top row of the picture.
    EXPECT_EQ(slice.bitmap->at(0, 0), 4);
    EXPECT_EQ(log_text(), "");
}

TEST_F(LoadBitmap, FailuresGiveAnEmptyPictureAndTheirLogLine)
{
    // Removing 4 bytes from cut.bmp drops the last row's 2 padding bytes and its whole last pixel.
    write_file(host("deep.bmp"), bmp_file(1, 1, { { 0, 0 } }, 24));
    std::string cut = bmp_file(3, 2, { { 1, 2, 3 }, { 4, 5, 6 } });
    write_file(host("cut.bmp"), cut.substr(0, cut.size() - 4));
    const struct {
        const char16_t* path;
        const char* line;
    } cases[] = {
        { u"\\deep.bmp", "load_565 \\deep.bmp is not 16bit bitmap\n" },
        { u"\\cut.bmp", "load_565 \\cut.bmp failed to load\n" },
        { u"\\missing.bmp", "load_565 \\missing.bmp failed to load\n" },
    };
    for (const auto& c : cases) {
        skin::ImageSlice slice = skin::load_565(c.path);
        EXPECT_TRUE(slice.empty());
        // Every failure still returns a 0 x 0 picture, never a null one, and each failure adds its
        // own log line. A truncated file and a missing file log the same "failed to load" text.
        ASSERT_TRUE(slice.bitmap);
        EXPECT_EQ(slice.bitmap->size(), (skin::Size { 0, 0 }));
        EXPECT_NE(log_text().find(c.line), std::string::npos) << c.line << " in " << log_text();
    }
}

}
