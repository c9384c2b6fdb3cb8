// The help pages that ship beside the program: every language names a page
// that exists, each page covers every topic, and none reaches outside itself.
#include "screens/Dictionary.h"
#include "screens/LanguageKeys.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;
namespace keys = screens::language_keys;

std::string read_host_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> shipped_languages()
{
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(test::bin_dir()))
        if (entry.path().extension() == ".lng")
            found.push_back(entry.path());
    return found;
}

TEST(HelpPages, EveryLanguageOpensItsOwnCompletePage)
{
    auto languages = shipped_languages();
    ASSERT_GE(languages.size(), 2u);
    std::set<std::string> pages;
    for (auto& language : languages) {
        SCOPED_TRACE(language.filename().string());
        screens::Dictionary dictionary;
        ASSERT_TRUE(dictionary.load(text::from_utf8("%app_path%\\" + language.filename().string())));
        auto link = text::to_utf8(dictionary.text(keys::Help_link));
        // The link is a file name inside the help folder, opened as it stands.
        EXPECT_EQ(link.find_first_of("/\\"), std::string::npos) << link;
        EXPECT_EQ(fs::path(link).extension(), ".html") << link;
        pages.insert(link);
        auto page = read_host_file(fs::path(test::bin_dir()) / "help" / link);
        ASSERT_FALSE(page.empty()) << "no help page " << link;
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
        // Every topic, in every language: the links at the top name them.
        for (auto topic : { "recording", "calls", "filter", "playing", "settings", "quick" }) {
            EXPECT_NE(page.find(std::string("id=\"") + topic + "\""), std::string::npos) << topic;
            EXPECT_NE(page.find(std::string("href=\"#") + topic + "\""), std::string::npos) << topic;
        }
    }
    EXPECT_EQ(pages.size(), languages.size()) << "two languages share one page";
}

// A help page is opened offline by whatever viewer the device has: it loads
// nothing from outside, neither from the network nor from other files.
TEST(HelpPages, PagesLoadNothingFromOutside)
{
    struct Outside {
        const char* pattern;
        const char* what;
    };
    const Outside outside[] = {
        { "://", "an address" },
        { "src=", "an embedded file" },
        { "<link", "a linked style sheet or icon" },
        { "@import", "an imported style sheet" },
        { "url(", "a picture or font in the style" },
        { "<script", "a script" },
        { "<iframe", "a frame" },
        { "href=\"", "a link to another document" },
    };
    size_t pages = 0;
    for (auto& entry : fs::directory_iterator(fs::path(test::bin_dir()) / "help")) {
        SCOPED_TRACE(entry.path().filename().string());
        auto page = read_host_file(entry.path());
        ++pages;
        for (auto& [pattern, what] : outside) {
            auto at = page.find(pattern);
            // In-page anchors are the only links allowed.
            while (at != std::string::npos && std::string_view(pattern) == "href=\""
                && page.compare(at + 6, 1, "#") == 0)
                at = page.find(pattern, at + 1);
            EXPECT_EQ(at, std::string::npos) << what << " at byte " << at;
        }
    }
    EXPECT_GE(pages, 2u);
}

}
