// The user's persistent choices, kept as values under the product's registry
// key: read in two phases at start-up, written back by save() after a
// settings screen changes one, and applied through a SettingsListener.
#pragma once

#include "core/Text.h"
#include "notes/SettingsListener.h"

#include <cstdint>

namespace notes {

class FolderScanner;
class NotesList;

struct RecordFormat {
    uint32_t sample_rate;
    uint32_t bit_rate; // bit/s
};

class Settings {
public:
    static constexpr char16_t maker_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane";
    static constexpr char16_t product_key[] = u"HKEY_CURRENT_USER\\Software\\Orvane\\Tellmark";
    // Levels and volumes are stored as value x 2^20.
    static constexpr double fixed_one = 1048576.0;

    explicit Settings(SettingsListener* listener = nullptr)
        : m_listener(listener)
    {
    }
    void set_listener(SettingsListener* listener) { m_listener = listener; }

    // First phase, before the splash screen: "Speaker", "Format", "Boost" and
    // "VasLevel"; applies boost and threshold; logs "load_first_things:<ms>".
    void load_first_things();
    // Second phase, once the main window is up: "AutoRecord" and "Volume",
    // the launch-on-call notification, the phone's in-call screen timeout,
    // the stored "Path" as the current note when there is none yet, and a
    // recursive scan of every storage's notes folder; logs
    // "load_secondary_things:<ms>".
    void load_secondary_things(String& current_note_path, NotesList& notes, FolderScanner& scanner);
    // Writes every product value but "Path" and flushes the registry; write
    // failures are ignored.
    void save() const;
    // Stores the boost text and applies its gain at once.
    void set_boost(StringView boost);
    // Stores the current note's path as "Path" and flushes.
    static void write_path(StringView path);

    bool auto_record() const { return m_auto_record; }
    bool speaker() const { return m_speaker; }
    const String& format() const { return m_format; }
    const String& boost() const { return m_boost; }
    double volume() const { return m_volume; }
    double vas_level() const { return m_vas_level; }
    void set_auto_record(bool on) { m_auto_record = on; }
    void set_speaker(bool on) { m_speaker = on; }
    void set_format(StringView format) { m_format = format; }
    void set_volume(double volume);
    void set_vas_level(double threshold);

    // Sample rate and bit rate of a "Format" text; unknown texts record as
    // "Mp3Middle".
    static RecordFormat record_format(StringView format);
    // Gain factor of a "Boost" text; unknown texts give 1.
    static double boost_gain(StringView boost);
    // value x 2^20, truncated toward zero and kept within a DWORD.
    static uint32_t to_fixed(double value);
    static double from_fixed(uint32_t stored) { return stored / fixed_one; }

private:
    void bring_call_notification_in_line();
    static void disable_talking_sleep();

    SettingsListener* m_listener { nullptr };
    bool m_auto_record { false };
    bool m_speaker { false };
    String m_format { u"Mp3Middle" };
    String m_boost { u"BoostOff" };
    double m_volume { 1.0 };
    double m_vas_level { 0.0 };
};

}
