// Demo capture: switched on only by a 16-bit marker bitmap, frames stored as
// numbered bitmaps in a zip archive that an independent reader (Python's
// zipfile) accepts, with parent folder entries first and "no comment"
// everywhere; a failing disk ends the capture without a crash.
#include "core/DemoCapture.h"
#include "platform/ZipWriter.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

class DemoCaptureTest : public test::DeviceFixture {
protected:
    // What Python's zipfile reads from the archive: one line per entry
    // ("name|comment|size"), then the archive comment.
    std::string python_listing(const std::string& archive)
    {
        // testzip returns None only when every entry's check passes. If the assert fails, nothing
        // is printed to the pipe, so the listing comparison fails.
        std::string command = "python3 -c \"import zipfile,sys\n"
                              "z=zipfile.ZipFile(sys.argv[1])\n"
                              "assert z.testzip() is None\n"
                              "[print(i.filename+'|'+i.comment.decode()+'|'+str(i.file_size)) for i in z.infolist()]\n"
                              "print(z.comment.decode())\" '"
            + archive + "'";
        std::string out;
        // pclose is the deleter. A failed popen leaves the pipe null and the output empty.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
            out += buffer;
        return out;
    }
    void write_marker(int width, int height)
    {
        display::BackBuffer marker(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                marker.row(y)[x] = 0x07E0;
        auto bytes = DemoCapture::encode_bmp(marker);
        write_file(host("Temp/OrvaneRecordPicture.bmp"), std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(DemoCaptureTest, FramesBecomeNumberedBitmapsInAReadableArchive)
{
    write_marker(8, 8);
    display::BackBuffer frame(10, 6);
    {
        // "/Temp/demo.zip" lands at host("Temp/demo.zip"). The scope ends the capture, and so the
        // archive, before Python reads it.
        DemoCapture capture(u"/Temp/demo.zip");
        ASSERT_TRUE(capture.active());
        capture.capture(frame);
        capture.touch(5, 3, true);
        capture.capture(frame); // the marker grows to 4 pixels around (5, 3)
        EXPECT_EQ(frame.row(3)[5], 0x07E0);
        EXPECT_EQ(frame.row(0)[0], 0);
        capture.touch(5, 3, false);
        capture.capture(frame);
        EXPECT_EQ(capture.frames(), 3);
    }
    // 14 + 40 + 12 header bytes, plus 6 rows of 20 bytes (10 pixels at 2 bytes each, already a
    // multiple of four): 186.
    size_t bmp_size = 14 + 40 + 12 + 6 * 20;
    std::string expected;
    for (const char* name : { "00000.bmp", "00001.bmp", "00002.bmp" })
        expected += std::string(name) + "|no comment|" + std::to_string(bmp_size) + "\n";
    EXPECT_EQ(python_listing(host("Temp/demo.zip")), expected + "no comment\n");
}

TEST_F(DemoCaptureTest, StaysOffWithoutASixteenBitMarker)
{
    DemoCapture none(u"/Temp/demo.zip");
    EXPECT_FALSE(none.active());
    // Starts with "BM" but is not a usable bitmap, so the capture must stay off.
    write_file(host("Temp/OrvaneRecordPicture.bmp"), "BM not really a bitmap");
    DemoCapture broken(u"/Temp/demo.zip");
    EXPECT_FALSE(broken.active());
    // A capture that stays off leaves no archive behind.
    EXPECT_FALSE(std::filesystem::exists(host("Temp/demo.zip")));
}

TEST_F(DemoCaptureTest, ZipWriterAddsParentFoldersFirstAndSurvivesAFullDisk)
{
    {
        platform::ZipWriter zip(host("nested.zip"));
        ASSERT_TRUE(zip.is_open());
        EXPECT_TRUE(zip.add("a/b/one.bmp", { 1, 2, 3 }));
        // Entries for the parent folders a/ and a/b/ are written, with size 0, before the first
        // file that needs them.
        EXPECT_TRUE(zip.add("a/two.bmp", {}));
    }
    EXPECT_EQ(python_listing(host("nested.zip")),
        "a/|no comment|0\na/b/|no comment|0\na/b/one.bmp|no comment|3\na/two.bmp|no comment|0\nno comment\n");

    // Every write to /dev/full fails, so the 1 MiB frames show how a full disk behaves. If the
    // device cannot be opened, this part is skipped.
    platform::ZipWriter full("/dev/full");
    if (full.is_open()) {
        std::vector<uint8_t> frame(1 << 20, 7);
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            ok = full.add("frame.bmp", frame);
        EXPECT_FALSE(ok);
        // After a failed write the writer closes itself and refuses any later add.
        EXPECT_FALSE(full.is_open());
        EXPECT_FALSE(full.add("later.bmp", frame));
    }
}

}
