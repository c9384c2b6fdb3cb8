// The call monitor over the phone network that tellmark-phone plays: when a
// call counts as connected, who is on the line, one report per change, the
// launch-on-call notification fired by another process's write, contacts.
#include "core/LaunchNotification.h"
#include "core/Registry.h"
#include "notes/CallMonitorImpl.h"
#include "platform/DeviceNamespace.h"
#include "platform/PhoneNetwork.h"
#include "platform/ShellFunctions.h"
#include "platform/WindowApi.h"
#include "platform/RegistryStore.h"
#include "tests/notes/NotesFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using notes::CallMonitorImpl;
using platform::PhoneNetwork;

// One listener report. A start carries the party and a direction code: 1 after a ring was
// answered, 2 after a dial was answered. A stop carries empty fields and 0, so the defaulted ==
// can compare whole event lists.
struct Event {
    bool start;
    String name;
    String number;
    int32_t direction;
    bool operator==(const Event&) const = default;
};

// Keeps every report in the order the monitor made it, so a test can check that each change was
// reported exactly once and in sequence.
class RecordingListener : public notes::CallListener {
public:
    void on_call_start(const String& name, const String& number, int32_t direction) override
    {
        events.push_back({ true, name, number, direction });
    }
    void on_call_stop() override { events.push_back({ false, {}, {}, 0 }); }
    std::vector<Event> events;
};

class CallMonitor : public test::NotesFixture {
protected:
    // Runs the tellmark-phone tool as its own process, so the phone state changes the way another
    // program would change it. An exit code of 1 marks a step the tool refused.
    test::CommandResult phone(const std::vector<std::string>& arguments) { return test::run_tool("tellmark-phone", arguments); }
    // Writes the call count and the status straight into the phone state key without the tool. A
    // test can then rewrite a status that is already there, which is no real change of call.
    void set_phone(uint32_t count, uint32_t status)
    {
        os::reg_write_dword(CallMonitorImpl::phone_key, u"Active Call Count", count);
        os::reg_write_dword(CallMonitorImpl::phone_key, u"Status", status);
    }
};

TEST_F(CallMonitor, ConnectedOnlyWithACallCountAndTheTalkingBit)
{
    // An empty optional leaves that value absent. In this table a case is connected only when the
    // count is above zero and the status includes the 0x20000000 bit, so the ringing status, a
    // zero count or a missing status all read as no call.
    struct {
        std::optional<uint32_t> count;
        std::optional<uint32_t> status;
        bool in_call;
    } cases[] = {
        { {}, {}, false },
        { 1, 0x20000000, true },
        { 2, 0x20010000, true },
        { 1, 0x00010000, false }, // ringing
        { 0, 0x20000000, false },
        { 1, {}, false },
    };
    for (auto& c : cases) {
        auto& store = platform::RegistryStore::instance();
        // Both values are removed first, so a value a case leaves absent is really absent and not
        // left over from the case before.
        store.remove_value(PhoneNetwork::state_key, "Active Call Count");
        store.remove_value(PhoneNetwork::state_key, "Status");
        if (c.count)
            os::reg_write_dword(CallMonitorImpl::phone_key, u"Active Call Count", *c.count);
        if (c.status)
            os::reg_write_dword(CallMonitorImpl::phone_key, u"Status", *c.status);
        EXPECT_EQ(CallMonitorImpl::in_call(), c.in_call);
    }
    // A value of the wrong type reads as no call.
    os::reg_write_dword(CallMonitorImpl::phone_key, u"Active Call Count", 1);
    // The count is valid here and the status is stored as a decimal string instead of a DWORD.
    // in_call has to reject the value's type and not parse the text.
    os::reg_write_string(CallMonitorImpl::phone_key, u"Status", u"536870912");
    EXPECT_FALSE(CallMonitorImpl::in_call());
}

TEST_F(CallMonitor, DirectionAndPartyFromThePhoneStateThenTheLine)
{
    String name, number;
    // With no phone state at all, current_call returns 0 and reports no connected call.
    EXPECT_EQ(CallMonitorImpl::current_call(name, number), 0);

    ASSERT_EQ(phone({ "ring", "+1 555 1234", "Alice" }).exit_code, 0);
    // Ringing alone still returns 0. Only after answer does it return 1, the incoming direction,
    // with the name and number the ring gave.
    EXPECT_EQ(CallMonitorImpl::current_call(name, number), 0) << "ringing is no call";
    ASSERT_EQ(phone({ "answer" }).exit_code, 0);
    EXPECT_EQ(CallMonitorImpl::current_call(name, number), 1);
    EXPECT_EQ(name, u"Alice");
    EXPECT_EQ(number, u"+1 555 1234");

    // The phone state lost the party: the line fills it in.
    os::reg_write_string(CallMonitorImpl::phone_key, u"Caller Name", u"");
    // The phone state's caller name is now blank, so current_call takes the party from the line.
    // The number is preset to "kept" to show it is overwritten, not left alone.
    name.clear();
    number = u"kept";
    EXPECT_EQ(CallMonitorImpl::current_call(name, number), 1);
    EXPECT_EQ(name, u"Alice");
    EXPECT_EQ(number, u"+1 555 1234");

    // A line that tells nothing usable: connected of unknown direction.
    os::reg_write_string(CallMonitorImpl::phone_key, u"Caller Name", u"Alicia");
    // Each pass writes a media mode and origin pair to the line key that current_call cannot turn
    // into a direction. It then returns 3, connected with unknown direction, while still taking
    // the name from the phone state.
    for (uint32_t media : { 0x10u, 0x4u }) {
        auto& store = platform::RegistryStore::instance();
        store.set(PhoneNetwork::line_key, "MediaMode", platform::RegValue::dword(media));
        store.set(PhoneNetwork::line_key, "Origin", platform::RegValue::dword(media == 0x4 ? 0x10 : 0x80));
        String n, m;
        EXPECT_EQ(CallMonitorImpl::current_call(n, m), 3);
        EXPECT_EQ(n, u"Alicia") << "the phone state's name still counts";
    }
    ASSERT_EQ(phone({ "hangup" }).exit_code, 0);

    // An outgoing call. The tool refuses a second ring while a call exists and a second answer
    // once connected. The answered dial returns 2 with a number and no name.
    ASSERT_EQ(phone({ "dial", "0800 1" }).exit_code, 0);
    EXPECT_EQ(phone({ "ring", "1" }).exit_code, 1) << "one call at a time";
    ASSERT_EQ(phone({ "answer" }).exit_code, 0);
    EXPECT_EQ(phone({ "answer" }).exit_code, 1) << "nothing left to answer";
    name.clear();
    number.clear();
    EXPECT_EQ(CallMonitorImpl::current_call(name, number), 2);
    EXPECT_EQ(name, u"");
    EXPECT_EQ(number, u"0800 1");
    EXPECT_NE(phone({ "status" }).out.find("state connected"), std::string::npos);
    // current_call logs each result it returns, so the outgoing call leaves a line with ret=2.
    EXPECT_NE(log_text().find(u"TAPI ret=2\n"), String::npos);
}

TEST_F(CallMonitor, ReportsEachChangeOnceFromItsPoll)
{
    RecordingListener listener;
    CallMonitorImpl monitor(&listener);
    // The monitor is polled by hand. Polls with no change in between add nothing, and ringing is
    // not yet a call, so the whole ring, answer, hangup run must give just one start and one stop.
    monitor.poll();
    PhoneNetwork::ring(u"555", u"Bob");
    monitor.poll();
    PhoneNetwork::answer();
    monitor.poll();
    monitor.poll();
    PhoneNetwork::hangup();
    monitor.poll();
    monitor.poll();
    std::vector<Event> expected { { true, u"Bob", u"555", 1 }, { false, {}, {}, 0 } };
    EXPECT_EQ(listener.events, expected);
    auto log = log_text();
    EXPECT_NE(log.find(u"CallMonitorImpl call=true "), String::npos);
    EXPECT_NE(log.find(u"CallMonitorImpl call=false "), String::npos);

    // The timer polls by itself every 0.1 s.
    listener.events.clear();
    // After the manual polls, the monitor's own timer picks up a call that was dialled and
    // answered while messages are pumped. The five-second limit only stops a test that would hang.
    PhoneNetwork::dial(u"777", u"");
    PhoneNetwork::answer();
    ASSERT_TRUE(platform::pump_messages_until([&] { return !listener.events.empty(); }, std::chrono::seconds(5)));
    ASSERT_EQ(listener.events.size(), 1u);
    // Direction 2 with an empty name matches a dial placed with no name.
    EXPECT_EQ(listener.events[0], (Event { true, u"", u"777", 2 }));
}

// A stand-in program that writes its arguments next to itself when started.
class LaunchNotification : public CallMonitor {
protected:
    // Writes a shell script under Windows that appends its arguments to started.txt beside it.
    // Each launch by the notification therefore adds exactly one line.
    void SetUp() override
    {
        CallMonitor::SetUp();
        std::filesystem::create_directories(host("Windows"));
        write_file(host("Windows/fake.sh"), "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/started.txt\"\n");
        std::filesystem::permissions(host("Windows/fake.sh"), std::filesystem::perms::owner_all);
    }
    // Reads started.txt every 20 ms for up to 5 seconds, until it has at least the expected number
    // of lines. It returns whatever it read last, so a missing launch shows as short text instead
    // of a hang.
    std::string started(int expected_lines)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string text;
        while (std::chrono::steady_clock::now() < until) {
            text = read_file(host("Windows/started.txt"));
            if (std::count(text.begin(), text.end(), '\n') >= expected_lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return text;
    }
    // Registers the script under the name Tellmark.Call, to run with the argument call, for the
    // Status value of the phone state key. A return of 0 means it was registered.
    uint32_t register_fake()
    {
        return os::registry_notify_app(CallMonitorImpl::phone_key, u"Status", u"Tellmark.Call",
            u"\"\\Windows\\fake.sh\" call", 0x20000000, 0x20000000);
    }
};

TEST_F(LaunchNotification, AnotherProcessConnectingACallStartsTheProgramOnce)
{
    ASSERT_EQ(register_fake(), 0u);
    // A second registration under the same name is refused with notify_already_registered instead
    // of adding a second launch.
    EXPECT_EQ(register_fake(), os::notify_already_registered);

    ASSERT_EQ(phone({ "ring", "555" }).exit_code, 0);
    // Waits 200 ms so that a launch fired by mistake has time to show up before the check that
    // ringing started nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(read_file(host("Windows/started.txt")), "") << "ringing starts nothing";
    ASSERT_EQ(phone({ "answer" }).exit_code, 0);
    EXPECT_EQ(started(1), "call\n");
    // Writing the connected status again is no change.
    set_phone(1, 0x20000000);
    // The connected status rewritten just above gave no second line. The second launch comes only
    // after a hangup and a new answered call, so started(2) waits for exactly two lines.
    ASSERT_EQ(phone({ "hangup" }).exit_code, 0);
    ASSERT_EQ(phone({ "dial", "556" }).exit_code, 0);
    ASSERT_EQ(phone({ "answer" }).exit_code, 0);
    EXPECT_EQ(started(2), "call\ncall\n");

    ASSERT_EQ(phone({ "hangup" }).exit_code, 0);
    // Stopping returns 0 while the name is registered and nonzero once it is gone.
    EXPECT_EQ(os::registry_stop_notification(u"Tellmark.Call"), 0u);
    EXPECT_NE(os::registry_stop_notification(u"Tellmark.Call"), 0u);
    ASSERT_EQ(phone({ "ring", "557" }).exit_code, 0);
    ASSERT_EQ(phone({ "answer" }).exit_code, 0);
    // Leaves 300 ms for any late launch before checking that the file is unchanged.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(read_file(host("Windows/started.txt")), "call\ncall\n") << "a stopped notification starts nothing";
}

TEST_F(LaunchNotification, RegisteredForTheProgramWithCallAndRefusedForBadCommands)
{
    // set_call_notification registers this program itself with the argument call. A repeat returns
    // true even though the underlying registration logs the nonzero result checked below.
    EXPECT_TRUE(CallMonitorImpl::set_call_notification(true));
    EXPECT_TRUE(CallMonitorImpl::set_call_notification(true)) << "already registered counts as success";
    auto stored = platform::RegistryStore::instance().notification("Tellmark.Call");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->key, PhoneNetwork::state_key);
    EXPECT_EQ(stored->value_name, "Status");
    EXPECT_EQ(stored->program, platform::DeviceNamespace::executable_path());
    EXPECT_EQ(stored->arguments, std::vector<std::string> { "call" });
    EXPECT_TRUE(CallMonitorImpl::set_call_notification(false));
    EXPECT_FALSE(platform::RegistryStore::instance().notification("Tellmark.Call"));
    // The installer's removal stops it through the shell's lookup by name.
    EXPECT_TRUE(CallMonitorImpl::set_call_notification(true));
    // The shell function found by its name stops the same registration that
    // set_call_notification(false) removes.
    auto stop = reinterpret_cast<platform::RegistryStopNotification>(platform::find_shell_function("RegistryStopNotification"));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop(u"Tellmark.Call"), 0u);
    EXPECT_FALSE(platform::RegistryStore::instance().notification("Tellmark.Call"));
    auto log = log_text();
    EXPECT_NE(log.find(u"set_app_notification result=0\n"), String::npos);
    EXPECT_NE(log.find(u"set_app_notification result=2147943642\n"), String::npos);
    EXPECT_NE(log.find(u"stop_app_notification result=0\n"), String::npos);

    // Each command is refused as notify_invalid: a program path without quotes, an empty quoted
    // path and an unclosed quote. A key under an unknown root is refused as well.
    for (auto command : { u"fake.sh call", u"\"\" call", u"\"unclosed call" })
        EXPECT_EQ(os::registry_notify_app(CallMonitorImpl::phone_key, u"Status", u"X", command, 1, 1), os::notify_invalid);
    EXPECT_EQ(os::registry_notify_app(u"HKEY_NOWHERE\\x", u"Status", u"X", u"\"a\" call", 1, 1), os::notify_invalid);
}

TEST_F(CallMonitor, ContactPictureByNumber)
{
    std::filesystem::create_directories(host("Windows/Contacts"));
    write_file(host("Windows/Contacts/alice.vcf"), "BEGIN:VCARD\nFN:Alice\nTEL:+1-555-1234\nPHOTO;ENCODING=b:R0lGODlhAQE=\nEND:VCARD\n");
    // The contact's TEL is written with dashes and is still found by the number written with
    // spaces. The picture is the decoded PHOTO payload, 8 bytes here.
    auto contact = CallMonitorImpl::find_contact_by_number(u"+1 555 1234");
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->name, u"Alice");
    EXPECT_EQ(contact->picture.size(), 8u);
    // An empty number and a number with no contact both give no contact, and a failing lookup
    // writes "bad result" to the log.
    EXPECT_FALSE(CallMonitorImpl::find_contact_by_number(u""));
    EXPECT_FALSE(CallMonitorImpl::find_contact_by_number(u"999"));
    EXPECT_NE(log_text().find(u"find_contact_by_phone: bad result\n"), String::npos);

    // make_call puts the number into the phone state's caller number and leaves the call dialling,
    // so in_call stays false.
    EXPECT_TRUE(CallMonitorImpl::make_call(u"112"));
    String name, number;
    os::reg_read_string(CallMonitorImpl::phone_key, u"Caller Number", number);
    EXPECT_EQ(number, u"112");
    EXPECT_FALSE(CallMonitorImpl::in_call()) << "a placed call is dialling until answered";
}

}
