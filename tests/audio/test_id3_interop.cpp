// Tags written here as other programs see them: ffprobe reads them back, and
// the tag command of tellmark-audio shows and rewrites them in place.
#include "audio/id3/Id3MemoryStream.h"
#include "audio/id3/Id3v2Tag.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as bytes. A file that can't be opened gives an empty vector.
Bytes slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string slurp_text(const std::string& path)
{
    auto bytes = slurp(path);
    return std::string(bytes.begin(), bytes.end());
}

void spit(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command line; returns its standard output.
std::string shell(const std::string& command, const std::string& scratch)
{
    // Standard error goes to the same file as standard output, so the returned text includes error
    // messages, and a failure prints them with the command.
    auto out = scratch + "/shell-output.txt";
    // Single quotes around the output path keep spaces in the scratch directory intact for the
    // shell.
    auto status = std::system((command + " > '" + out + "' 2>&1").c_str());
    EXPECT_EQ(status, 0) << command << "\n" << slurp_text(out);
    return slurp_text(out);
}

// Some MP3 audio without a tag of its own, and a small PNG picture.
class TaggedFile : public ::testing::Test {
protected:
    // Makes 0.3 s of mono sine audio as 64 kbit/s MP3 with no ID3v2 tag and no Xing header, so the
    // file holds only audio frames. It also makes an 8x8 red PNG. Both commands run through shell,
    // which fails the test on a nonzero status.
    void SetUp() override
    {
        shell("ffmpeg -v error -y -f lavfi -i sine=d=0.3 -ac 1 -c:a libmp3lame -b:a 64k -id3v2_version 0 -write_xing 0 '"
                + path("audio.mp3") + "'",
            m_dir.path());
        shell("ffmpeg -v error -y -f lavfi -i color=c=red:s=8x8 -frames:v 1 '" + path("picture.png") + "'", m_dir.path());
        m_audio = slurp(path("audio.mp3"));
        m_picture = slurp(path("picture.png"));
        ASSERT_FALSE(m_audio.empty());
        ASSERT_FALSE(m_picture.empty());
    }

    std::string path(const std::string& name) const { return m_dir.path() + "/" + name; }

    // Writes tag then audio as name; returns the tag's size.
    size_t write_file(const std::string& name, const audio::Id3v2Tag& tag)
    {
        audio::Id3MemoryStream stream;
        EXPECT_TRUE(tag.write(stream));
        auto bytes = stream.bytes();
        bytes.insert(bytes.end(), m_audio.begin(), m_audio.end());
        spit(path(name), bytes);
        // The stream holds only the tag, so its length is the tag's size.
        return stream.bytes().size();
    }

    // Prints format-level tags, each stream's codec name and type, and its attached_pic flag as
    // bare key=value lines, so tests can search for whole lines such as "TAG:title=...\n".
    std::string probe(const std::string& name)
    {
        return shell("ffprobe -v error -show_entries format_tags:stream=codec_type,codec_name:stream_disposition=attached_pic"
                     " -of default=noprint_wrappers=1 '"
                + path(name) + "'",
            m_dir.path());
    }

    test::TempDir m_dir;
    Bytes m_audio;
    Bytes m_picture;
};

}

TEST_F(TaggedFile, FfprobeReadsEveryFieldAndThePicture)
{
    struct Case {
        const char* name;
        String artist, title, album;
        std::string artist_utf8, title_utf8, album_utf8;
    };
    // Each case gives the texts as passed to the tag and as the UTF-8 ffprobe prints. The second
    // case uses Cyrillic, CJK with é, and Greek, which forces UTF-16 frames.
    const Case cases[] = {
        { "ascii", u"+49 170 1234567", u"Saturday, 12 December 2026 17 46 15", u"Incoming", "+49 170 1234567",
            "Saturday, 12 December 2026 17 46 15", "Incoming" },
        { "non-latin", u"\u0410\u043D\u043D\u0430", u"\u661F\u671F\u516D 12 \u00E9t\u00E9", u"\u0391\u03BB\u03C6\u03B1",
            "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0", "\xE6\x98\x9F\xE6\x9C\x9F\xE5\x85\xAD 12 \xC3\xA9t\xC3\xA9",
            "\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio::Id3v2Tag tag;
        tag.set_text_frame("TPE1", c.artist);
        tag.set_text_frame("TIT2", c.title);
        tag.set_text_frame("TALB", c.album);
        tag.set_text_frame("TCON", u"Tellmark");
        tag.set_text_frame("TYER", u"2026");
        // ffprobe merges TYER with TDAT, whose four digits are day then month, into the single
        // date 2026-03-05.
        tag.set_text_frame("TDAT", u"0503");
        tag.set_picture(m_picture);
        write_file(std::string(c.name) + ".mp3", tag);

        auto out = probe(std::string(c.name) + ".mp3");
        EXPECT_NE(out.find("TAG:artist=" + c.artist_utf8 + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("TAG:title=" + c.title_utf8 + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("TAG:album=" + c.album_utf8 + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("TAG:genre=Tellmark\n"), std::string::npos) << out;
        EXPECT_NE(out.find("TAG:date=2026-03-05"), std::string::npos) << out;
        EXPECT_NE(out.find("codec_name=mp3\ncodec_type=audio"), std::string::npos) << out;
        // The picture shows up as a PNG video stream marked as an attached picture.
        EXPECT_NE(out.find("codec_name=png\ncodec_type=video\nDISPOSITION:attached_pic=1"), std::string::npos) << out;
    }
}

TEST_F(TaggedFile, TagCommandShowsAndRewritesInPlace)
{
    audio::Id3v2Tag tag;
    tag.set_text_frame("TPE1", u"Record");
    tag.set_text_frame("TIT2", u"old title");
    tag.set_picture(m_picture);
    // The tool's listing below must report the size returned here.
    auto tag_size = write_file("note.mp3", tag);

    auto shown = test::run_tool("tellmark-audio", { "tag", path("note.mp3") });
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    // The expected listing gives the tag version and size, one line per frame in order, the
    // picture as MIME type and byte count, then the ID3v1 status.
    EXPECT_EQ(shown.out,
        "ID3v2.3 tag, " + std::to_string(tag_size) + " bytes\nTPE1 Record\nTIT2 old title\nAPIC image/png "
            + std::to_string(m_picture.size()) + " bytes\nno ID3v1 tag\n");

    // Two assignments follow one --set, the title in UTF-8 with é.
    auto set = test::run_tool("tellmark-audio", { "tag", path("note.mp3"), "--set", "TIT2=\xC3\xA9t\xC3\xA9 note", "TALB=Record" });
    ASSERT_EQ(set.exit_code, 0) << set.err;
    auto bytes = slurp(path("note.mp3"));
    // The file length is unchanged and the audio starts exactly at the old tag size, so the tag
    // was rewritten in place.
    ASSERT_EQ(bytes.size(), tag_size + m_audio.size());
    EXPECT_TRUE(std::equal(m_audio.begin(), m_audio.end(), bytes.begin() + static_cast<long>(tag_size)));
    auto out = probe("note.mp3");
    EXPECT_NE(out.find("TAG:title=\xC3\xA9t\xC3\xA9 note\n"), std::string::npos) << out;
    EXPECT_NE(out.find("TAG:album=Record\n"), std::string::npos) << out;
    EXPECT_NE(out.find("DISPOSITION:attached_pic=1"), std::string::npos) << out;

    // A title longer than the tag's padding does not fit: the file stays as it was.
    auto before = slurp(path("note.mp3"));
    auto too_long = test::run_tool("tellmark-audio", { "tag", path("note.mp3"), "--set", "TIT2=" + std::string(2000, 'x') });
    EXPECT_EQ(too_long.exit_code, 1);
    EXPECT_NE(too_long.err.find("file left unchanged"), std::string::npos) << too_long.err;
    EXPECT_EQ(slurp(path("note.mp3")), before);
}

TEST_F(TaggedFile, TagCommandRefusesFilesWithoutATagAndBadArguments)
{
    spit(path("bare.mp3"), m_audio);
    auto no_tag = test::run_tool("tellmark-audio", { "tag", path("bare.mp3"), "--set", "TIT2=x" });
    EXPECT_EQ(no_tag.exit_code, 1);
    EXPECT_NE(no_tag.err.find("no ID3v2 tag"), std::string::npos) << no_tag.err;
    EXPECT_EQ(slurp(path("bare.mp3")), m_audio);

    // Each argument is malformed: no '=', APIC, a lowercase id, and an id longer than four
    // characters. Exit code 2 comes even though the file has no tag, which would otherwise give 1.
    for (auto argument : { "TIT2", "APIC=x", "tit2=x", "TOOLONG=x" }) {
        SCOPED_TRACE(argument);
        EXPECT_EQ(test::run_tool("tellmark-audio", { "tag", path("bare.mp3"), "--set", argument }).exit_code, 2);
    }
    // A missing file exits with 1.
    EXPECT_EQ(test::run_tool("tellmark-audio", { "tag", path("missing.mp3") }).exit_code, 1);
}
