// The language file format: entries, encodings, line ends, and broken input
// that loads what it can.
#include "screens/Dictionary.h"
#include "screens/LanguageFile.h"
#include "tests/screens/LanguageTestFiles.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using Kind = screens::LanguageFileProblem::Kind;
using Entries = std::map<String, String>;

// Collects what one reading reported, with problem_lines kept parallel to problems, so the kind at
// index i was reported on the line at index i.
struct Result {
    Entries entries;
    std::vector<Kind> problems;
    std::vector<uint64_t> problem_lines;
};

// A Sink that only records. on_entry writes through the map's operator[], so a key seen twice
// keeps its last text; that is what the case "a later key replaces an earlier one" expects. The
// entry's line argument is ignored.
class Recorder : public screens::LanguageFileReader::Sink {
public:
    void on_entry(String&& key, String&& text, uint64_t) override { m_result.entries[key] = text; }
    void on_problem(const screens::LanguageFileProblem& problem) override
    {
        m_result.problems.push_back(problem.kind);
        m_result.problem_lines.push_back(problem.line);
    }
    Result m_result;
};

// Feeds the bytes in pieces of the given size (0: all at once).
Result read(const std::string& bytes, size_t piece = 0)
{
    // The reader reports every entry and problem to this recorder while it parses.
    Recorder recorder;
    screens::LanguageFileReader reader(recorder);
    auto data = reinterpret_cast<const uint8_t*>(bytes.data());
    // A piece of 0 means one feed of the whole buffer. For empty input the loop below never runs,
    // and only finish is called.
    if (piece == 0)
        piece = bytes.size();
    // The last piece may be shorter. For example, 9 bytes in pieces of 2 are fed at offsets 0, 2,
    // 4, 6 and 8, and the last feed gets min(2, 1) = 1 byte.
    for (size_t at = 0; at < bytes.size(); at += piece)
        reader.feed(data + at, std::min(piece, bytes.size() - at));
    // finish is what yields a last line that has no line end, such as "b=2" in "a=1\r\nb=2".
    // Without it that entry would be missing.
    reader.finish();
    return recorder.m_result;
}

std::string utf16(StringView text)
{
    return test::utf16_file(text);
}

// One row of the table: a label for SCOPED_TRACE, the raw file bytes, the entries expected and the
// problem kinds expected, in the order they are reported.
struct Case {
    const char* what;
    std::string bytes;
    Entries entries;
    std::vector<Kind> problems;
};

// Builds a fresh table on each call, so each test works on its own copy. The odd-byte case takes 9
// bytes of a marked UTF-16 file: the 2-byte mark, then "a", "=" and "b", then half of "c". That
// half is dropped, which leaves "b". Without a mark, each byte is widened as a signed char, so
// 0x80 becomes 0xFF80 and 0xFF becomes 0xFFFF.
std::vector<Case> cases()
{
    return {
        { "text after = is literal", utf16(u"key=  value"), { { u"key", u"  value" } }, {} },
        { "blanks after the key are skipped", utf16(u"key value"), { { u"key", u"value" } }, {} },
        { "= after blanks belongs to the text", utf16(u"key = value"), { { u"key", u"= value" } }, {} },
        { "key alone has empty text", utf16(u"key"), { { u"key", u"" } }, { Kind::NoText } },
        { "key and blanks at the end of the file", utf16(u"key \t "), { { u"key", u"" } }, { Kind::NoText } },
        { "key = with nothing after is an explicit empty text", utf16(u"a=\r\nb=2"),
            { { u"a", u"" }, { u"b", u"2" } }, {} },
        { "missing separator mid-file loads the key empty", utf16(u"a=1\r\nbroken\r\nc=3"),
            { { u"a", u"1" }, { u"broken", u"" }, { u"c", u"3" } }, { Kind::NoText } },
        { "CR, LF and CR LF all end lines", utf16(u"a=1\r\nb=2\rc=3\nd=4\n\re=5"),
            { { u"a", u"1" }, { u"b", u"2" }, { u"c", u"3" }, { u"d", u"4" }, { u"e", u"5" } }, {} },
        { "empty lines and leading whitespace are skipped", utf16(u"\r\n\r\n \t\u3000a\tx y \r\n"),
            { { u"a", u"x y " } }, {} },
        { "a wide space ends the key", utf16(u"a\u00A0b"), { { u"a", u"b" } }, {} },
        { "a later key replaces an earlier one", utf16(u"a=1\r\na=2"), { { u"a", u"2" } }, {} },
        { "a line without key is skipped", utf16(u"=orphan\r\nb=2"), { { u"b", u"2" } }, { Kind::EmptyKey } },
        { "UTF-16 text beyond Latin", utf16(u"ключ=значение %count%"), { { u"ключ", u"значение %count%" } }, {} },
        { "no byte-order mark: ASCII reads as it is", "a=b\r\nc d", { { u"a", u"b" }, { u"c", u"d" } }, {} },
        { "no byte-order mark: high bytes widen as signed", "a=\x80\xff", { { u"a", u"\xFF80\xFFFF" } },
            { Kind::NonAsciiWithoutByteOrderMark } },
        { "UTF-8 without mark is read byte by byte", "k=\xd1\x8f",
            { { u"k", u"\xFFD1\xFF8F" } }, { Kind::NonAsciiWithoutByteOrderMark } },
        { "odd byte count drops the last byte", utf16(u"a=bc").substr(0, 9), { { u"a", u"b" } },
            { Kind::OddByteCount } },
        { "odd byte count after a whole line", utf16(u"a=b") + "x", { { u"a", u"b" } }, { Kind::OddByteCount } },
        { "empty file", "", {}, {} },
        { "byte-order mark only", "\xFF\xFE", {}, {} },
        { "one byte", "x", { { u"x", u"" } }, { Kind::NoText } },
        { "control characters load but are reported", std::string("a=b\0c", 5), { { u"a", String(u"b\0c", 3) } },
            { Kind::ControlCharacter } },
        { "a broken surrogate pair loads but is reported", utf16(u"a=x\xD800y"), { { u"a", u"x\xD800y" } },
            { Kind::UnpairedSurrogate } },
        { "a whole surrogate pair is fine", utf16(u"a=\U0001F600"), { { u"a", u"\U0001F600" } }, {} },
    };
}

// Each case is read twice, through the reader and through Dictionary::parse. Only the entries are
// compared for the dictionary, because it does not expose problems.
TEST(LanguageFile, EntriesAndProblemsOfEachCase)
{
    for (auto& c : cases()) {
        SCOPED_TRACE(c.what);
        auto result = read(c.bytes);
        EXPECT_EQ(result.entries, c.entries);
        EXPECT_EQ(result.problems, c.problems);
        // The dictionary sees the same entries.
        screens::Dictionary dictionary;
        dictionary.parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(Entries(dictionary.entries().begin(), dictionary.entries().end()), c.entries);
    }
}

// Pieces of 1, 2 and 3 bytes split UTF-16 code units, the byte-order mark and CR LF pairs across
// feed calls. With 1-byte pieces every code unit arrives in two halves, and the results must still
// equal one whole feed.
TEST(LanguageFile, PiecesOfAnySizeReadAsTheWhole)
{
    for (auto& c : cases()) {
        SCOPED_TRACE(c.what);
        auto whole = read(c.bytes);
        for (size_t piece : { 1, 2, 3 }) {
            auto pieces = read(c.bytes, piece);
            EXPECT_EQ(pieces.entries, whole.entries);
            EXPECT_EQ(pieces.problems, whole.problems);
        }
    }
}

TEST(LanguageFile, ProblemsCarryTheirLine)
{
    auto result = read(utf16(u"a=1\r\n\r\nbroken\rc=3\n=x\n"));
    EXPECT_EQ(result.problems, (std::vector<Kind> { Kind::NoText, Kind::EmptyKey }));
    EXPECT_EQ(result.problem_lines, (std::vector<uint64_t> { 3, 5 }));
}

TEST(LanguageFile, OverlongLineIsSkippedAndItsNeighboursLoad)
{
    constexpr auto limit = screens::LanguageFileReader::max_line_length;
    // Counting "fits=", this line is limit + 1 code units long and still loads. The rejected line
    // below is limit + 5, so the boundary lies between the two.
    String longest = u"fits=" + String(limit - 4, u'x');
    String too_long = u"huge=" + String(limit, u'y');
    auto result = read(utf16(u"a=1\r\n" + too_long + u"\r\n" + longest + u"\r\nb=2"), 4096);
    // Three entries, "a", "fits" and "b": the overlong line is dropped alone, and the lines on
    // either side of it load.
    EXPECT_EQ(result.entries.size(), 3u);
    EXPECT_EQ(result.entries[u"a"], u"1");
    EXPECT_EQ(result.entries[u"b"], u"2");
    EXPECT_EQ(result.entries[u"fits"].size(), limit - 4);
    EXPECT_FALSE(result.entries.contains(u"huge"));
    EXPECT_EQ(result.problems, std::vector<Kind> { Kind::LineTooLong });
    EXPECT_EQ(result.problem_lines, std::vector<uint64_t> { 2 });
}

}
