// Dialling an emergency number with the phone keys: which key sequences
// place a call, to which number, and what the list read from text keeps.
#include "core/EmergencyDialer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using skin::KeyCode;

constexpr KeyCode d(int digit) { return skin::digit_key(digit); }

struct DialCase {
    const char* name;
    std::vector<KeyCode> keys;
    const char16_t* called; // nullptr: no call
};

TEST(EmergencyDialer, TalkPlacesTheCallOnlyForATypedEmergencyNumber)
{
    const DialCase cases[] = {
        { "112 then Talk", { d(1), d(1), d(2), KeyCode::CallMake }, u"112" },
        { "5 then Talk", { d(5), KeyCode::CallMake }, nullptr },
        { "a non-digit clears", { d(1), KeyCode::Left, d(1), d(2), KeyCode::CallMake }, nullptr },
        { "ends with the number", { d(0), d(9), d(1), d(1), KeyCode::CallMake }, u"911" },
        { "Talk alone", { KeyCode::CallMake }, nullptr },
        { "digits are cleared by a call", { d(1), d(1), d(2), KeyCode::CallMake, KeyCode::CallMake }, u"112" },
        { "a second Talk without digits", { d(9), d(1), d(1), KeyCode::CallMake, d(2), KeyCode::CallMake }, u"911" },
    };
    for (const auto& c : cases) {
        std::vector<String> calls;
        EmergencyDialer dialer([&](StringView number) {
            calls.emplace_back(number);
            return true;
        });
        for (KeyCode key : c.keys)
            dialer.key_pressed(key);
        if (c.called) {
            ASSERT_EQ(calls.size(), 1u) << c.name;
            EXPECT_EQ(calls[0], c.called) << c.name;
        } else {
            EXPECT_TRUE(calls.empty()) << c.name;
        }
    }
}

TEST(EmergencyDialer, ListKeepsOnlyDigitNumbers)
{
    EmergencyDialer dialer([](StringView) { return true; });
    EXPECT_EQ(dialer.numbers(), (std::vector<String> { u"112", u"911" }));
    dialer.set_numbers(u" 999 ,abc,,08,1 2");
    EXPECT_EQ(dialer.numbers(), (std::vector<String> { u"999", u"08" }));
    std::vector<String> calls;
    EmergencyDialer first_wins([&](StringView number) {
        calls.emplace_back(number);
        return false;
    });
    first_wins.set_numbers(u"12,112");
    // A refused call still counts as placed; the list order decides which.
    first_wins.key_pressed(d(1));
    first_wins.key_pressed(d(1));
    first_wins.key_pressed(d(2));
    EXPECT_TRUE(first_wins.key_pressed(KeyCode::CallMake));
    EXPECT_EQ(calls, (std::vector<String> { u"12" }));
    // A long run of digits keeps only its end, which still matches.
    EmergencyDialer long_run([&](StringView number) {
        calls.emplace_back(number);
        return true;
    });
    for (int i = 0; i < 1000; ++i)
        long_run.key_pressed(d(7));
    long_run.key_pressed(d(1));
    long_run.key_pressed(d(1));
    long_run.key_pressed(d(2));
    EXPECT_TRUE(long_run.key_pressed(KeyCode::CallMake));
    EXPECT_EQ(calls.back(), u"112");
}

}
