// Contacts from vCard files: names, numbers and photos of the three vCard
// versions, number matching, and hostile files that must not cost a call its
// recording.
#include "platform/ContactStore.h"
#include "platform/VCard.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>

namespace {

using platform::ContactStore;
using platform::VCardReader;

// "GIF89a" and two more bytes: a picture of 8 bytes, just long enough to be
// put into a tag.
constexpr char photo_base64[] = "R0lGODlhAQE=";
const std::vector<uint8_t> photo_bytes { 'G', 'I', 'F', '8', '9', 'a', 1, 1 };

TEST(VCardReader, ReadsNameNumbersAndPhotoOfEachVersion)
{
    struct Case {
        const char* what;
        std::string text;
        std::u16string name;
        std::vector<std::u16string> numbers;
        bool photo;
    } cases[] = {
        { "2.1 folded base64, CRLF, grouped TEL",
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;Alice\r\nitem1.TEL;CELL:+1-555-1234\r\n"
            "PHOTO;ENCODING=BASE64;TYPE=GIF:\r\n R0lG\r\n ODlhAQE=\r\n\r\nEND:VCARD\r\n",
            u"Alice Smith", { u"+1-555-1234" }, true },
        { "3.0 encoding b, FN wins over N, escaped comma",
            "BEGIN:VCARD\nVERSION:3.0\nFN:Bob\\, Jr.\nN:Jones;Bob\nTEL;TYPE=HOME,VOICE:(030) 12 34\n"
            "TEL:555 99\nPHOTO;ENCODING=b;TYPE=GIF:R0lGODlhAQE=\nEND:VCARD\n",
            u"Bob, Jr.", { u"(030) 12 34", u"555 99" }, true },
        { "4.0 data URI and tel URI",
            "BEGIN:VCARD\nVERSION:4.0\nFN:Carol\nTEL;VALUE=uri:tel:+44-20-7946\n"
            "PHOTO:data:image/gif;base64,R0lGODlhAQE=\nEND:VCARD\n",
            u"Carol", { u"+44-20-7946" }, true },
        { "quoted-printable UTF-8 name with a soft break",
            "BEGIN:VCARD\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=90=D0=BD=\n=D0=BD=D0=B0\nTEL:1\nEND:VCARD\n",
            u"Анна", { u"1" }, false },
        { "photo given as a link is not fetched",
            "BEGIN:VCARD\nFN:Dan\nTEL:2\nPHOTO;VALUE=URL:http://example.invalid/a.gif\nEND:VCARD\n",
            u"Dan", { u"2" }, false },
        { "broken base64 photo: card kept without picture",
            "BEGIN:VCARD\nFN:Eve\nTEL:3\nPHOTO;ENCODING=BASE64:R0lG*DlhAQE=\nEND:VCARD\n",
            u"Eve", { u"3" }, false },
        { "data after padding is broken",
            "BEGIN:VCARD\nFN:Fay\nTEL:4\nPHOTO;ENCODING=b:R0lGODlhAQE=AAAA\nEND:VCARD\n",
            u"Fay", { u"4" }, false },
        { "missing END keeps the card as far as it goes",
            "junk before\nBEGIN:VCARD\nFN:Gus\nTEL:5", u"Gus", { u"5" }, false },
    };
    // Every case must give exactly one card. A photo that cannot be decoded leaves the card with
    // its name and numbers but an empty picture.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cards = VCardReader::parse(c.text);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].name, c.name);
        EXPECT_EQ(cards[0].numbers, c.numbers);
        if (c.photo)
            EXPECT_EQ(cards[0].photo, photo_bytes);
        else
            EXPECT_TRUE(cards[0].photo.empty());
    }
}

TEST(VCardReader, SeveralCardsInOneFileAndBoundedPhotos)
{
    // Card B has no END, but the next BEGIN starts a new card, so B is kept and three cards come
    // out.
    auto cards = VCardReader::parse("BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nBEGIN:VCARD\nFN:C\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[1].name, u"B");

    // A photo just over the limit is dropped; the card stays.
    std::string huge((VCardReader::max_photo_bytes / 3 + 1) * 4, 'A');
    // (max/3 + 1) × 4 base64 characters decode to 3 × (max/3 + 1) bytes, one to three bytes above
    // max_photo_bytes. The photo is dropped, while the name and number remain.
    cards = VCardReader::parse("BEGIN:VCARD\nFN:Big\nTEL:7\nPHOTO;ENCODING=b:" + huge + "\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0].photo.empty());
    EXPECT_EQ(cards[0].numbers.size(), 1u);

    std::vector<uint8_t> out;
    // The second argument caps the decoded length: "AAEC" decodes to exactly 3 bytes and passes,
    // while "AAECAw==" gives 4 and fails.
    EXPECT_TRUE(VCardReader::decode_base64("AAEC", 3, out));
    EXPECT_EQ(out, (std::vector<uint8_t> { 0, 1, 2 }));
    EXPECT_FALSE(VCardReader::decode_base64("AAECAw==", 3, out));
    EXPECT_TRUE(VCardReader::decode_base64("AAE", 10, out)) << "padding may be left out";
    EXPECT_EQ(out.size(), 2u);
    // One character cannot make a whole byte, and three padding characters are more than base64
    // allows.
    EXPECT_FALSE(VCardReader::decode_base64("A", 10, out));
    EXPECT_FALSE(VCardReader::decode_base64("AA===", 10, out));
}

TEST(PhoneNumbers, MatchIgnoringSeparatorsAndACountryCode)
{
    // Separators and brackets are ignored, and a country code of one or two digits may be missing
    // on one side. Four digits after the plus are no country code, and a plus inside the number
    // fails. Numbers without digits never match, while * and # are compared as given.
    struct {
        const char16_t* a;
        const char16_t* b;
        bool match;
    } cases[] = {
        { u"+1 555 1234", u"+1-555-1234", true },
        { u"+1 555 1234", u"555-1234", true },
        { u"555 1234", u"+1 (555) 1234", true },
        { u"+44 20 7946 0000", u"20 7946 0000", true },
        { u"+1234 5678", u"5678", false }, // four digits are no country code
        { u"+1 555 1234", u"+2 555 1234", false },
        { u"+1 555 1234", u"555 1235", false },
        { u"555 1234", u"5551 234 9", false },
        { u"", u"", false },
        { u"+", u"+", false },
        { u"12+34", u"1234", false },
        { u"*100#", u"*100#", true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(text::to_utf8(c.a) + " / " + text::to_utf8(c.b));
        // Each pair is checked both ways, so the result must not depend on argument order.
        EXPECT_EQ(platform::phone_numbers_match(c.a, c.b), c.match);
        EXPECT_EQ(platform::phone_numbers_match(c.b, c.a), c.match);
    }
}

class Contacts : public test::DeviceFixture {
protected:
    void add_contact(const std::string& file, const std::string& text)
    {
        // Files go into the device's Windows/Contacts folder, created first because the lookup
        // reads only there.
        std::filesystem::create_directories(host("Windows/Contacts"));
        write_file(host("Windows/Contacts/" + file), text);
    }
};

TEST_F(Contacts, FoundByNumberInFileNameOrderSkippingHostileFiles)
{
    // No file has been added yet, so the contacts folder does not exist.
    EXPECT_FALSE(ContactStore::find_matching_contact(u"+1 555 1234")) << "no folder: no contact";

    // Its photo holds bytes that are not base64, yet the card still matches, without a picture.
    add_contact("a-broken.vcf", std::string("BEGIN:VCARD\nFN:Broken\nTEL:+1 555 1234\nPHOTO;ENCODING=b:\x01\x02") + "\nEND:VCARD\n");
    add_contact("b-alice.vcf", std::string("BEGIN:VCARD\nFN:Alice\nTEL:+1-555-1234\nPHOTO;ENCODING=b:") + photo_base64 + "\nEND:VCARD\n");
    // The upper-case extension is still read.
    add_contact("c-bob.VCF", std::string("BEGIN:VCARD\nFN:Bob\nTEL:555 9876\nPHOTO;ENCODING=b:") + photo_base64 + "\nEND:VCARD\n");
    // The wrong extension keeps this file unread, so 111 finds nothing.
    add_contact("notes.txt", "BEGIN:VCARD\nFN:Text\nTEL:111\nEND:VCARD\n");
    // A file over the size limit is not read at all.
    std::string big = "BEGIN:VCARD\nFN:Huge\nTEL:222\nNOTE:" + std::string(ContactStore::max_file_bytes, 'x') + "\nEND:VCARD\n";
    add_contact("d-huge.vcf", big);
    // A folder whose name ends in .vcf is skipped rather than read.
    std::filesystem::create_directories(host("Windows/Contacts/e-folder.vcf"));

    auto first = ContactStore::find_matching_contact(u"+1 555 1234");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, u"Broken") << "the first file in name order wins";
    EXPECT_TRUE(first->photo.empty());

    // "+7 555-9876" matches the stored "555 9876" because the country code may be missing on one
    // side.
    auto bob = ContactStore::find_matching_contact(u"+7 555-9876");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->name, u"Bob");
    EXPECT_EQ(bob->photo, photo_bytes);

    EXPECT_FALSE(ContactStore::find_matching_contact(u"111"));
    EXPECT_FALSE(ContactStore::find_matching_contact(u"222"));
    // No file holds 333.
    EXPECT_FALSE(ContactStore::find_matching_contact(u"333"));
}

}
