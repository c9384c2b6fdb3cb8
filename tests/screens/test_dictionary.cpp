// Loading a dictionary from a device file, the lookup fall-backs, and files
// that fail to load or are too large to read.
#include "screens/Dictionary.h"
#include "tests/screens/LanguageTestFiles.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>

namespace {

class Dictionary : public test::DeviceFixture { };

TEST_F(Dictionary, LoadReplacesContentOnlyWhenTheFileReads)
{
    write_file(host("Lang/first.lng"), test::utf16_file(u"Boost=Boost\r\nEmpty=\r\n"));
    write_file(host("Lang/second.lng"), test::utf16_file(u"Boost=Усиление\r\n"));
    write_file(host("Lang/empty.lng"), "");

    screens::Dictionary dictionary;
    ASSERT_TRUE(dictionary.load(u"\\Lang\\first.lng"));
    EXPECT_EQ(dictionary.path(), u"\\Lang\\first.lng");
    EXPECT_EQ(dictionary.text(u"Boost"), u"Boost");
    // An entry with empty text shows as empty, a missing one as its key or the default.
    EXPECT_EQ(dictionary.text(u"Empty"), u"");
    EXPECT_EQ(dictionary.text(u"Empty", u"default"), u"");
    EXPECT_EQ(dictionary.text(u"Missing"), u"Missing");
    EXPECT_EQ(dictionary.text(u"Missing", u"default"), u"default");

    EXPECT_FALSE(dictionary.load(u"\\Lang\\absent.lng"));
    EXPECT_FALSE(dictionary.load(u"\\Lang"));
    EXPECT_EQ(dictionary.path(), u"\\Lang\\first.lng");
    EXPECT_EQ(dictionary.text(u"Empty", u"default"), u"");

    ASSERT_TRUE(dictionary.load(u"\\Lang\\second.lng"));
    EXPECT_EQ(dictionary.text(u"Boost"), u"Усиление");
    EXPECT_EQ(dictionary.text(u"Empty", u"default"), u"default");

    ASSERT_TRUE(dictionary.load(u"\\Lang\\empty.lng"));
    EXPECT_TRUE(dictionary.empty());
    EXPECT_EQ(dictionary.path(), u"\\Lang\\empty.lng");
}

TEST_F(Dictionary, FileOfAbsurdSizeIsRefusedUnread)
{
    write_file(host("Lang/good.lng"), test::utf16_file(u"a=1"));
    write_file(host("Lang/absurd.lng"), test::utf16_file(u"a=2\r\nb="));
    // Hundreds of megabytes that cost no disk: the file is sparse.
    std::filesystem::resize_file(host("Lang/absurd.lng"), 300ull << 20);

    screens::Dictionary dictionary;
    ASSERT_TRUE(dictionary.load(u"\\Lang\\good.lng"));
    EXPECT_FALSE(dictionary.load(u"\\Lang\\absurd.lng"));
    EXPECT_EQ(dictionary.text(u"a"), u"1");
    EXPECT_EQ(dictionary.path(), u"\\Lang\\good.lng");
}

TEST_F(Dictionary, HugeLineIsSkippedAndTheRestLoads)
{
    // A 3 MB line without a line end between two good ones.
    std::string bytes = test::utf16_file(u"a=1\r\nhuge=");
    bytes.append(3u << 20, 'x');
    bytes += test::utf16_file(u"\r\nb=2", false);
    write_file(host("Lang/huge.lng"), bytes);

    screens::Dictionary dictionary;
    ASSERT_TRUE(dictionary.load(u"\\Lang\\huge.lng"));
    EXPECT_EQ(dictionary.size(), 2u);
    EXPECT_EQ(dictionary.text(u"a"), u"1");
    EXPECT_EQ(dictionary.text(u"b"), u"2");
}

}
