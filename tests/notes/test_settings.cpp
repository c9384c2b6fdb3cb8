// The settings: defaults on first run, values as stored, the fixed-point and
// table encodings, what the two load phases hand on, and what save writes.
#include "core/Registry.h"
#include "notes/FolderScanner.h"
#include "notes/NotesList.h"
#include "notes/Settings.h"
#include "platform/RegistryStore.h"
#include "tests/notes/NotesFixture.h"

#include <optional>

using notes::Settings;

namespace {

// Key under which the settings are stored; the tests read and write it directly to see what load
// and save do.
constexpr char16_t product[] = u"HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark";
constexpr char16_t talking_sleep[] = u"HKEY_LOCAL_MACHINE\\System\\State\\RIL\\TalkingSleep";
// Fallback location of the talking-sleep timeout; the cases below show it is changed only when the
// machine value is absent.
constexpr char16_t talking_sleep_fallback[] = u"HKEY_CURRENT_USER\\Software\\Samsung\\Phone\\TalkingSleep";

// What the settings hand on, and a launch-on-call notification that works or not.
struct Applied : notes::SettingsListener {
    // Each stays empty until the settings hand a value on, so a handed-on zero differs from none.
    std::optional<double> boost, vas_level, volume;
    std::vector<bool> notification_calls;
    // What apply_call_notification reports back, set per case to make the registration succeed or
    // fail.
    bool notification_works { true };

    void apply_boost(double gain) override { boost = gain; }
    void apply_vas_level(double threshold) override { vas_level = threshold; }
    void apply_volume(double value) override { volume = value; }
    bool apply_call_notification(bool on) override
    {
        notification_calls.push_back(on);
        return notification_works;
    }
};

// Listener that ignores everything; the tests only check whether the scanner has work queued.
struct NoScan : notes::FolderScannerListener {
    void on_file_found(const String&) override { }
    void on_scan_done() override { }
};

class SettingsTest : public test::NotesFixture {
protected:
    // Runs the two load phases in this order. The second fills the current note path, the notes
    // list and the scanner queue.
    void load_both(Settings& settings)
    {
        settings.load_first_things();
        settings.load_secondary_things(m_current_path, m_notes, m_scanner);
    }
    static uint32_t dword(StringView key, StringView name)
    {
        // Starts from a value no test stores, so a failed read also shows up as a wrong value.
        uint32_t value = 0xDEADBEEF;
        EXPECT_TRUE(os::reg_read_dword(key, name, value)) << text::to_utf8(name);
        return value;
    }
    static String string(StringView name)
    {
        String value = u"<absent>";
        EXPECT_TRUE(os::reg_read_string(product, name, value)) << text::to_utf8(name);
        return value;
    }

    String m_current_path;
    notes::NotesList m_notes;
    // m_no_scan is declared before m_scanner so it is constructed before the scanner that is given
    // it.
    NoScan m_no_scan;
    notes::FolderScanner m_scanner { m_no_scan };
};

}

TEST(SettingsTables, FormatsBoostsAndFixedPoint)
{
    struct FormatCase {
        const char16_t* format;
        uint32_t rate, bits;
    };
    // Names are matched exactly. "mp3high" and the unknown "Wav" both get the Mp3Middle rates,
    // 44100 Hz and 64000 bit/s.
    const FormatCase formats[] = {
        { u"Mp3Low", 22050, 32000 },
        { u"Mp3Middle", 44100, 64000 },
        { u"Mp3High", 44100, 96000 },
        { u"mp3high", 44100, 64000 },
        { u"Wav", 44100, 64000 },
    };
    for (auto& c : formats) {
        auto format = Settings::record_format(c.format);
        EXPECT_EQ(format.sample_rate, c.rate) << text::to_utf8(c.format);
        EXPECT_EQ(format.bit_rate, c.bits) << text::to_utf8(c.format);
    }

    struct BoostCase {
        const char16_t* boost;
        double gain;
    };
    // Each boost step doubles the gain, and an unknown name gives 1, the same as BoostOff.
    const BoostCase boosts[] = { { u"BoostOff", 1 }, { u"Boost1", 2 }, { u"Boost2", 4 }, { u"Boost3", 8 }, { u"Boost4", 1 } };
    for (auto& c : boosts)
        EXPECT_EQ(Settings::boost_gain(c.boost), c.gain) << text::to_utf8(c.boost);

    struct FixedCase {
        double value;
        uint32_t stored;
    };
    // Fixed point with 20 fraction bits: 1.0 is 1048576, and 0.1 gives 104857.6, cut to 104857.
    // Negative values clamp to 0 and ones too large clamp to 0xFFFFFFFF.
    const FixedCase fixed[] = {
        { 1.0, 1048576 }, { 0.75, 786432 }, { 0.5, 524288 }, { 0.1, 104857 }, { 0.0, 0 }, { -0.5, 0 }, { 1e10, 0xFFFFFFFF },
    };
    for (auto& c : fixed)
        EXPECT_EQ(Settings::to_fixed(c.value), c.stored) << c.value;
    EXPECT_EQ(Settings::from_fixed(524288), 0.5);
}

TEST_F(SettingsTest, FirstRunGivesTheDefaultsAndCreatesTheKey)
{
    auto key = os::registry_key(product);
    ASSERT_TRUE(key);
    // The key is absent at the start, so this load is a first run.
    ASSERT_FALSE(platform::RegistryStore::instance().key_exists(*key));

    Applied applied;
    Settings settings(&applied);
    load_both(settings);

    EXPECT_EQ(settings.format(), u"Mp3Middle");
    EXPECT_EQ(settings.boost(), u"BoostOff");
    EXPECT_FALSE(settings.speaker());
    EXPECT_FALSE(settings.auto_record());
    EXPECT_EQ(settings.volume(), 1.0);
    EXPECT_EQ(settings.vas_level(), 0.0);
    EXPECT_EQ(applied.boost, 1.0);
    EXPECT_EQ(applied.vas_level, 0.0);
    EXPECT_EQ(applied.volume, 1.0);
    // The notification is set exactly once, to off, because auto-record defaults to off.
    EXPECT_EQ(applied.notification_calls, std::vector<bool> { false });
    EXPECT_TRUE(m_current_path.empty());
    EXPECT_TRUE(platform::RegistryStore::instance().key_exists(*key));

    auto log = log_text();
    EXPECT_NE(log.find(u"load_first_things:"), String::npos);
    EXPECT_NE(log.find(u"load_secondary_things:"), String::npos);
    // The notes folder of main memory is queued for the background scan.
    EXPECT_TRUE(m_scanner.busy());
}

TEST_F(SettingsTest, StoredValuesAreReadAndWrittenBackAsTheyWere)
{
    os::reg_write_dword(product, u"AutoRecord", 1);
    os::reg_write_string(product, u"Speaker", u"1"); // the wrong type: ignored
    // An unknown format name is kept as stored. Only record_format falls back to the default rates
    // for it.
    os::reg_write_string(product, u"Format", u"Mp3Ultra");
    os::reg_write_string(product, u"Boost", u"Boost2");
    os::reg_write_dword(product, u"Volume", 524288);
    // 157286 / 1048576 is about 0.15, and that quotient is handed on as it is.
    os::reg_write_dword(product, u"VasLevel", 157286);

    Applied applied;
    Settings settings(&applied);
    load_both(settings);
    EXPECT_TRUE(settings.auto_record());
    EXPECT_FALSE(settings.speaker());
    EXPECT_EQ(settings.format(), u"Mp3Ultra");
    EXPECT_EQ(Settings::record_format(settings.format()).sample_rate, 44100u);
    EXPECT_EQ(Settings::record_format(settings.format()).bit_rate, 64000u);
    EXPECT_EQ(applied.boost, 4.0);
    EXPECT_EQ(applied.volume, 0.5);
    EXPECT_EQ(applied.vas_level, 157286 / 1048576.0);
    EXPECT_EQ(applied.notification_calls, std::vector<bool> { true });

    settings.set_volume(0.75);
    settings.set_speaker(true);
    // save writes every value back, changed or not. 0.75 becomes 786432, and Speaker is now
    // written as a dword.
    settings.save();
    EXPECT_EQ(dword(product, u"AutoRecord"), 1u);
    EXPECT_EQ(dword(product, u"Speaker"), 1u);
    EXPECT_EQ(string(u"Format"), u"Mp3Ultra");
    EXPECT_EQ(string(u"Boost"), u"Boost2");
    EXPECT_EQ(dword(product, u"Volume"), 786432u);
    EXPECT_EQ(dword(product, u"VasLevel"), 157286u);
    String path = u"<absent>";
    // save does not write Path; only write_path does.
    EXPECT_FALSE(os::reg_read_string(product, u"Path", path));
}

TEST_F(SettingsTest, CallNotificationFollowsAutoRecord)
{
    struct Case {
        const char* name;
        uint32_t stored;
        bool works;
        bool auto_record;
    };
    // The notification call always gets the stored value, and its result never changes
    // auto_record, as the failing cases show.
    const Case cases[] = {
        { "on, registered", 1, true, true },
        { "on, registration failed: stays on as read", 1, false, true },
        { "off, removed", 0, true, false },
        { "off, removal failed", 0, false, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        os::reg_write_dword(product, u"AutoRecord", c.stored);
        Applied applied;
        applied.notification_works = c.works;
        Settings settings(&applied);
        load_both(settings);
        EXPECT_EQ(applied.notification_calls, std::vector<bool> { c.stored != 0 });
        EXPECT_EQ(settings.auto_record(), c.auto_record);
    }
}

TEST_F(SettingsTest, TalkingSleepIsSwitchedOffWhereThePhoneKeepsIt)
{
    struct Case {
        const char* name;
        bool machine, user;
        uint32_t machine_after, user_after;
    };
    // Where the machine value exists, only it is set to 0xFFFFFFFF and the fallback keeps 30. The
    // fallback is set only without the machine value. With neither, none is created, both reads
    // fail and the outputs keep 0.
    const Case cases[] = {
        { "both present: only the machine key", true, true, 0xFFFFFFFF, 30 },
        { "only the fallback", false, true, 0, 0xFFFFFFFF },
        { "neither", false, false, 0, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto machine_key = *os::registry_key(talking_sleep);
        auto user_key = *os::registry_key(talking_sleep_fallback);
        // Both values are removed first because the store keeps them from one case to the next.
        platform::RegistryStore::instance().remove_value(machine_key, "TimeOut1");
        platform::RegistryStore::instance().remove_value(user_key, "TimeOut");
        if (c.machine)
            os::reg_write_dword(talking_sleep, u"TimeOut1", 30);
        if (c.user)
            os::reg_write_dword(talking_sleep_fallback, u"TimeOut", 30);
        Settings settings;
        load_both(settings);
        uint32_t machine = 0, user = 0;
        EXPECT_EQ(os::reg_read_dword(talking_sleep, u"TimeOut1", machine), c.machine);
        EXPECT_EQ(os::reg_read_dword(talking_sleep_fallback, u"TimeOut", user), c.user);
        EXPECT_EQ(machine, c.machine_after);
        EXPECT_EQ(user, c.user_after);
    }
}

TEST_F(SettingsTest, StoredPathBecomesTheCurrentNoteOnlyWhenThereIsNone)
{
    write_file(notes_host("last.mp3"), "audio");
    Settings::write_path(u"\\My Documents\\My Audio Notes\\last.mp3");
    EXPECT_EQ(string(u"Path"), u"\\My Documents\\My Audio Notes\\last.mp3");

    Settings settings;
    m_current_path = u"\\My Documents\\My Audio Notes\\recording.mp3";
    load_both(settings);
    // A current note that is already set wins: the stored path is ignored and the list gets no
    // entry.
    EXPECT_EQ(m_current_path, u"\\My Documents\\My Audio Notes\\recording.mp3");
    EXPECT_EQ(m_notes.size(), 0u);

    m_current_path.clear();
    // The second phase runs again on its own, now with an empty current path.
    settings.load_secondary_things(m_current_path, m_notes, m_scanner);
    EXPECT_EQ(m_current_path, u"\\My Documents\\My Audio Notes\\last.mp3");
    ASSERT_EQ(m_notes.size(), 1u);
    // The stored note becomes current and is added as the list's only entry.
    EXPECT_EQ(m_notes[0].path, m_current_path);
}

TEST_F(SettingsTest, WithoutAListenerTheValuesAreHeld)
{
    os::reg_write_string(product, u"Boost", u"Boost3");
    // Without a listener, loads and setters just keep the values for the getters and for save.
    Settings settings;
    load_both(settings);
    settings.set_boost(u"Boost1");
    settings.set_vas_level(0.25);
    EXPECT_EQ(settings.boost(), u"Boost1");
    EXPECT_EQ(settings.vas_level(), 0.25);
    settings.save();
    EXPECT_EQ(string(u"Boost"), u"Boost1");
    // 0.25 × 1048576 = 262144.
    EXPECT_EQ(dword(product, u"VasLevel"), 262144u);
}
