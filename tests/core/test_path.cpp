// Path macros and the path text operations.
#include "core/FileInfo.h"
#include "core/Path.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <functional>

namespace {

// One table row: a description, a call that produces a path text, and the text it must equal.
struct PathCase {
    const char* what;
    std::function<String()> run;
    String expected;
};

// gtest names a failing parameter with PrintTo, so the description appears instead of raw bytes.
void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << c.what;
}

class PathOperations : public ::testing::TestWithParam<PathCase> { };

TEST_P(PathOperations, GiveTheExpectedText)
{
    // Both sides are compared as UTF-8 so that gtest prints them readably.
    EXPECT_EQ(text::to_utf8(GetParam().run()), text::to_utf8(GetParam().expected)) << GetParam().what;
}

// Macros expand only at the start of the text, while x%app_path% and unknown macros stay, and
// forward slashes become backslashes in every case. join adds a missing separator and keeps only
// one. extension looks only after the last dot of the last name. clean_file_name turns each of the
// nine reserved characters into a space. Each row is named case0, case1 and so on by its index.
INSTANTIATE_TEST_SUITE_P(Table, PathOperations,
    ::testing::Values(
        PathCase { "app_path macro", [] { return os::expand_path(u"%app_path%/skins/bin/splash.skin"); },
            u"\\Program Files\\Tellmark\\skins\\bin\\splash.skin" },
        PathCase { "app_name macro", [] { return os::expand_path(u"%app_name%.txt"); }, u"test_core.txt" },
        PathCase { "app_full_name macro", [] { return os::expand_path(u"%app_full_name%"); },
            u"\\Program Files\\Tellmark\\test_core" },
        PathCase { "text before the macro", [] { return os::expand_path(u"x%app_path%/a"); }, u"x%app_path%\\a" },
        PathCase { "documents macro", [] { return os::expand_path(u"%my_documents%/My Audio Notes"); },
            u"\\My Documents\\My Audio Notes" },
        PathCase { "start menu macro", [] { return os::expand_path(u"%programs%"); }, u"\\Windows\\Start Menu\\Programs" },
        PathCase { "unknown macro stays", [] { return os::expand_path(u"%nothing%/a"); }, u"%nothing%\\a" },
        PathCase { "join empty folder", [] { return os::join(u"", u"a.mp3"); }, u"a.mp3" },
        PathCase { "join strips one separator", [] { return os::join(u"\\Storage Card\\", u"x"); }, u"\\Storage Card\\x" },
        PathCase { "join adds separator", [] { return os::join(u"\\N", u"x"); }, u"\\N\\x" },
        PathCase { "extension of dotted folder", [] { return os::extension(u"\\My.Folder\\note"); }, u"" },
        PathCase { "extension of a.b.mp3", [] { return os::extension(u"a.b.mp3"); }, u"mp3" },
        PathCase { "name without extension", [] { return os::name_without_extension(u"\\x\\a.b.mp3"); }, u"a.b" },
        PathCase { "folder part", [] { return os::folder_part(u"\\a/b\\c.mp3"); }, u"\\a/b\\" },
        PathCase { "folder part without separator", [] { return os::folder_part(u"c.mp3"); }, u"" },
        PathCase { "file name part", [] { return os::file_name_part(u"\\a/b"); }, u"b" },
        PathCase { "file name part without separator", [] { return os::file_name_part(u"b"); }, u"b" },
        PathCase { "parent folder", [] { return os::parent_folder(u"\\a\\b\\"); }, u"\\a\\" },
        PathCase { "strip one trailing separator", [] { return os::strip_trailing_separator(u"\\a//"); }, u"\\a/" },
        PathCase { "leading part of a card path", [] { return os::leading_part(u"\\Storage Card\\x\\y"); }, u"\\Storage Card\\" },
        PathCase { "leading part of a relative path", [] { return os::leading_part(u"a\\b"); }, u"a\\" },
        PathCase { "clean file name", [] { return os::clean_file_name(u"a/b:c"); }, u"a b c" },
        PathCase { "clean all nine", [] { return os::clean_file_name(u"<>:\"/\\|?*x"); }, u"         x" }),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// same_path ignores case, trailing separators and slash direction, and it expands macros. It still
// compares whole names, so \A\BC is not \A\B.
TEST(PathPredicates, SamePathAndInsideFolder)
{
    EXPECT_TRUE(os::same_path(u"\\My Documents\\", u"%my_documents%"));
    EXPECT_TRUE(os::same_path(u"\\A\\B", u"/a/b/"));
    EXPECT_FALSE(os::same_path(u"\\A\\B", u"\\A\\BC"));
    // path_inside_folder ignores case but needs a whole folder name, so \Stor is not inside
    // \Storage Card.
    EXPECT_TRUE(os::path_inside_folder(u"\\Storage Card", u"\\storage card\\x.mp3"));
    EXPECT_FALSE(os::path_inside_folder(u"\\Storage Card", u"\\Stor"));
    EXPECT_FALSE(os::path_inside_folder(u"\\Storage Card", u"\\My Documents\\x"));
}

// Only .mp3 and .wav count, in any case, and a name that is just ".mp3" counts too. "mp3" without
// a dot and the empty path do not.
TEST(PathPredicates, IsAudioFile)
{
    struct {
        const char16_t* path;
        bool audio;
    } cases[] = {
        { u"x.MP3", true }, { u"x.Wav", true }, { u".mp3", true }, { u"x.mp4", false },
        { u"mp3", false }, { u"x.ogg", false }, { u"", false },
    };
    for (auto& c : cases)
        EXPECT_EQ(os::is_audio_file(c.path), c.audio) << text::to_utf8(c.path);
}

class UniqueFilePath : public test::DeviceFixture { };

TEST_F(UniqueFilePath, CountsUpPastExistingFilesAndFolders)
{
    // unique_file_path joins folder, base and extension. When that name is taken it tries ~1, ~2
    // and so on before the dot, and a folder with the name counts as taken.
    EXPECT_EQ(os::unique_file_path(u"Call", u"\\N", u"mp3"), u"\\N\\Call.mp3");
    write_file(host("N/Call.mp3"), "x");
    EXPECT_EQ(os::unique_file_path(u"Call", u"\\N", u"mp3"), u"\\N\\Call~1.mp3");
    std::filesystem::create_directories(host("N/Call~1.mp3"));
    EXPECT_EQ(os::unique_file_path(u"Call", u"\\N", u"mp3"), u"\\N\\Call~2.mp3");
}

TEST_F(UniqueFilePath, CleansAndCutsTheBase)
{
    // The base is cleaned in the same way as clean_file_name.
    EXPECT_EQ(os::unique_file_path(u"a/b:c", u"\\N", u"mp3"), u"\\N\\a b c.mp3");
    // A long title keeps as much as fits in 250 characters, never less.
    String title(400, u'x');
    auto path = os::unique_file_path(title, u"\\N", u"mp3");
    // The 400 x's are cut so that the whole path is 250 characters: 3 for "\N\", 243 x's and 4 for
    // ".mp3".
    EXPECT_EQ(path.size(), 250u);
    EXPECT_EQ(path.substr(0, 4), u"\\N\\x");
    EXPECT_EQ(path.substr(path.size() - 4), u".mp3");
}

}
