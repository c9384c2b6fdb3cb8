/*
 * Reads the user's settings from the product registry key in two phases and writes them back on
 * save. Each value that is applied is also pushed to the SettingsListener when one is set. Boost
 * and format stay as texts and become a gain or a recording format only on request. Levels and
 * volume go through the registry as fixed-point DWORDs via to_fixed and from_fixed.
 */
#include "notes/Settings.h"

#include "audio/BoostStage.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "notes/FolderScanner.h"
#include "notes/NotesList.h"
#include "notes/NotesStorage.h"

#include <cmath>

namespace notes {

namespace {

// The phone keeps its screen-sleep timeout during calls under one of these;
// the second only on phones that lack the first.
constexpr char16_t talking_sleep_key[] = u"HKEY_LOCAL_MACHINE\\System\\State\\RIL\\TalkingSleep";
constexpr char16_t talking_sleep_fallback_key[] = u"HKEY_CURRENT_USER\\Software\\Samsung\\Phone\\TalkingSleep";
constexpr uint32_t never = 0xFFFFFFFF;

}

void Settings::load_first_things()
{
    auto start = os::tick_count();
    os::reg_read_flag(product_key, u"Speaker", m_speaker);
    os::reg_read_string(product_key, u"Format", m_format);
    os::reg_read_string(product_key, u"Boost", m_boost);
    uint32_t vas_level = 0;
    os::reg_read_dword(product_key, u"VasLevel", vas_level);
    // Passes a copy because set_boost assigns to m_boost, and a view would otherwise point into
    // the string being overwritten.
    set_boost(String(m_boost));
    set_vas_level(from_fixed(vas_level));
    os::get_log() << "load_first_things:" << (os::tick_count() - start) << "\n";
}

void Settings::load_secondary_things(String& current_note_path, NotesList& notes, FolderScanner& scanner)
{
    auto start = os::tick_count();
    os::reg_read_flag(product_key, u"AutoRecord", m_auto_record);
    // Starts at to_fixed(1.0) = 1048576, which from_fixed turns back into 1.0, so a read that
    // leaves it untouched keeps the default volume.
    uint32_t volume = to_fixed(1.0);
    os::reg_read_dword(product_key, u"Volume", volume);
    set_volume(from_fixed(volume));
    bring_call_notification_in_line();
    disable_talking_sleep();
    // The stored path is used only when the caller has no current note yet, and it reaches the
    // notes list only when it is non-empty.
    if (current_note_path.empty()) {
        os::reg_read_string(product_key, u"Path", current_note_path);
        if (!current_note_path.empty())
            notes.note_found(current_note_path);
    }
    for (auto& storage : NotesStorage::build_storage_list())
        scanner.queue_folder_scan(storage.path, true);
    os::get_log() << "load_secondary_things:" << (os::tick_count() - start) << "\n";
}

// A failed registration leaves "AutoRecord" on as read; a removal that works
// confirms it off.
void Settings::bring_call_notification_in_line()
{
    if (!m_listener)
        return;
    if (m_auto_record)
        m_listener->apply_call_notification(true);
    else if (m_listener->apply_call_notification(false))
        m_auto_record = false;
}

void Settings::disable_talking_sleep()
{
    uint32_t ignored = 0;
    // The values read are thrown away; each read only tests whether the key exists. Only the first
    // key found is set to never, so on phones that have the first key the fallback key is left
    // alone.
    if (os::reg_read_dword(talking_sleep_key, u"TimeOut1", ignored))
        os::reg_write_dword(talking_sleep_key, u"TimeOut1", never);
    else if (os::reg_read_dword(talking_sleep_fallback_key, u"TimeOut", ignored))
        os::reg_write_dword(talking_sleep_fallback_key, u"TimeOut", never);
}

void Settings::save() const
{
    // Flags go out as DWORD 1 or 0 and levels as fixed point; Path is written only by write_path.
    os::reg_write_dword(product_key, u"AutoRecord", m_auto_record ? 1 : 0);
    os::reg_write_dword(product_key, u"Speaker", m_speaker ? 1 : 0);
    os::reg_write_string(product_key, u"Format", m_format);
    os::reg_write_string(product_key, u"Boost", m_boost);
    os::reg_write_dword(product_key, u"Volume", to_fixed(m_volume));
    os::reg_write_dword(product_key, u"VasLevel", to_fixed(m_vas_level));
    os::reg_flush();
}

void Settings::set_boost(StringView boost)
{
    m_boost = boost;
    if (m_listener)
        m_listener->apply_boost(boost_gain(m_boost));
}

void Settings::write_path(StringView path)
{
    os::reg_write_string(product_key, u"Path", path);
    os::reg_flush();
}

void Settings::set_volume(double volume)
{
    m_volume = volume;
    if (m_listener)
        m_listener->apply_volume(volume);
}

void Settings::set_vas_level(double threshold)
{
    m_vas_level = threshold;
    if (m_listener)
        m_listener->apply_vas_level(threshold);
}

RecordFormat Settings::record_format(StringView format)
{
    // "Mp3Low" gives 22050 Hz at 32000 bit/s. Any text other than the two named ones, "Mp3Middle"
    // included, falls through to 44100 Hz at 64000 bit/s.
    if (format == u"Mp3Low")
        return { 22050, 32000 };
    if (format == u"Mp3High")
        return { 44100, 96000 };
    return { 44100, 64000 };
}

double Settings::boost_gain(StringView boost)
{
    return audio::BoostStage::factor_for_setting(boost);
}

uint32_t Settings::to_fixed(double value)
{
    // Worked example: 0.5 x 1048576 = 524288. NaN and values at or below zero fail the test and
    // store 0, and anything from 4294967295 up is clamped to 0xFFFFFFFF.
    auto scaled = std::trunc(value * fixed_one);
    if (!(scaled > 0))
        return 0;
    if (scaled >= 4294967295.0)
        return 0xFFFFFFFF;
    return static_cast<uint32_t>(scaled);
}

}
