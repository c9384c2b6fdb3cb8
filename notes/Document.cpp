/*
 * Owns the note being recorded or played, and drives both the recording chain and the playback
 * chain. The recording chain is recorder → gain → level meter → duration → active buffer → writer
 * pipeline. The link from the meter to duration is opened and closed for pause and silence.
 * Playback is a source reader connected to the player. A periodic tick checks whichever is running
 * for lost files, cards or writers, then reports phone changes to the registered observers. The
 * call monitor's callbacks start and stop recordings for calls, and command runs the "call" and
 * "record" launch texts.
 */
#include "notes/Document.h"

#include "audio/PlaybackSource.h"
#include "audio/PlayerPCM.h"
#include "audio/RecordPipeline.h"
#include "audio/RecorderPCM.h"
#include "audio/SourceFactory.h"
#include "audio/StageLink.h"
#include "audio/WriterFactory.h"
#include "audio/id3/Id3FileStream.h"
#include "audio/id3/Id3v2Tag.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/File.h"
#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "notes/NotesStorage.h"
#include "platform/LocalTime.h"
#include "platform/SoundPlayer.h"
#include "platform/WindowApi.h"

#include <algorithm>
#include <cstdio>

namespace notes {

namespace {

constexpr char16_t record_prefix[] = u"Record";
constexpr char16_t genre[] = u"Tellmark";

String two_digits(int value)
{
    // Wraps any int into the range 0–99, negatives included. For example, 2024 gives "24", and -3
    // gives (-3 + 100) % 100 = 97, so "97".
    value = ((value % 100) + 100) % 100;
    return String { static_cast<char16_t>(u'0' + value / 10), static_cast<char16_t>(u'0' + value % 10) };
}

CallDirection storage_direction(int32_t direction)
{
    // Any other value, including unknown, maps to None. None means no Incoming or Outgoing
    // subfolder.
    if (direction == Document::incoming)
        return CallDirection::Incoming;
    if (direction == Document::outgoing)
        return CallDirection::Outgoing;
    return CallDirection::None;
}

// Line breaks become spaces; carriage returns, escapes and U+1B0A go.
String clean_title(const String& title)
{
    String clean;
    for (char16_t c : title) {
        // For example, "a\r\nb" becomes "a b".
        if (c == u'\r' || c == 0x1B || c == 0x1B0A)
            continue;
        clean += c == u'\n' ? u' ' : c;
    }
    return clean;
}

}

Document::Document()
    : m_settings(this)
    , m_call_monitor(this)
    , m_scanner(*this)
    , m_notes(this)
    , m_player(std::make_unique<audio::PlayerPCM>())
{
    // These two links last for the Document's lifetime. The link from the meter onward is made and
    // cut by link_meter.
    audio::connect(m_gain.output(), m_level_meter.input());
    audio::connect(m_duration.output(), m_active_buffer.input());
    m_level_meter.set_threshold(0.0);
    m_settings.load_first_things();
    // The tick drives housekeeping and the phone-state checks through on_timer.
    m_timer.start(tick_period);
}

Document::~Document()
{
    // Stopping first releases any reader or pipeline before the remaining outputs are unlinked.
    stop();
    m_timer.cancel();
    audio::connect(m_gain.output(), nullptr);
    audio::connect(m_level_meter.output(), nullptr);
    audio::connect(m_duration.output(), nullptr);
}

void Document::register_observer(DocumentObserver* observer)
{
    // Null and duplicate observers are ignored, so each observer is told once per notify.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Document::unregister_observer(DocumentObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void Document::notify(int32_t code, int32_t parameter)
{
    // A copy: an observer may unregister itself while being told.
    auto observers = m_observers;
    for (auto* observer : observers)
        observer->notified(code, parameter);
}

void Document::set_recording_format()
{
    // Only the sample rate and the bit rate come from the setting. Channels and bits are always 1
    // and 16, and the duration resets for the new file.
    auto format = Settings::record_format(m_settings.format());
    m_current.format_name = u"mp3";
    m_current.channels = 1;
    m_current.bits_per_sample = 16;
    m_current.sample_rate = static_cast<int32_t>(format.sample_rate);
    m_current.bit_rate = static_cast<int32_t>(format.bit_rate);
    m_current.duration = 0.0;
}

// The new note's tag, written at the start of its (new, empty) file: the
// texts of the current note, the genre, the date, and the caller's picture.
bool Document::write_new_tag(const String& path, const String& number, const platform::LocalTime& now)
{
    os::File file(path, os::File::Mode::Write);
    // If the file cannot be opened, record returns false before anything running has been stopped.
    if (!file.is_open())
        return false;
    os::get_log() << "Document::record file created:" << path << "\n";
    auto start = os::tick_count();
    audio::Id3v2Tag tag;
    tag.set_text_frame("TPE1", m_current.artist);
    tag.set_text_frame("TIT2", m_current.title);
    tag.set_text_frame("TALB", m_current.album);
    tag.set_text_frame("TCON", genre);
    tag.set_text_frame("TYER", text::number(now.year));
    tag.set_text_frame("TDAT", two_digits(now.day) + two_digits(now.month));
    // The lookup runs only when there is a number. Pictures of 7 bytes or fewer are not attached.
    if (auto contact = number.empty() ? std::nullopt : CallMonitorImpl::find_contact_by_number(number)) {
        if (contact->picture.size() > 7)
            tag.set_picture({ contact->picture.data(), contact->picture.size() });
    }
    audio::Id3FileStream stream(file);
    tag.write(stream);
    // The file is closed here, before the writer pipeline opens the same path.
    file.close();
    os::get_log() << "id3:" << (os::tick_count() - start) << "\n";
    return true;
}

// Recorder, links and the start beep, then capture; false when the recorder
// would not start.
bool Document::start_capture()
{
    // Each capture gets a new recorder, which replaces any earlier one, and the duration count
    // starts from zero.
    m_recorder = std::make_unique<audio::RecorderPCM>(m_current.channels, m_current.sample_rate, m_current.bits_per_sample);
    m_duration.reset();
    audio::connect(m_recorder->output(), m_gain.input());
    // Linking the meter completes the chain through to the active buffer. The pipeline link comes
    // next.
    link_meter(true);
    audio::connect(m_active_buffer.output(), m_pipeline->input());
    // The start beep is requested before capture begins.
    play_beep(start_beep);
    return m_recorder->start();
}

bool Document::record(const String& caller_name, const String& caller_number, int32_t direction, bool for_call)
{
    // While a recording runs, nothing changes and the call returns false.
    if (recording())
        return false;
    String name = caller_name, number = caller_number;
    if (direction == ask_phone) {
        direction = CallMonitorImpl::current_call(name, number);
        // A call recording with no connected call gives up. When the talking bit is set but the
        // direction is unknown, the phone reports direction 3, and recording goes ahead.
        if (direction == CallMonitorImpl::direction_none && for_call)
            return false;
    }
    // The prefix is taken once the phone has filled in the caller, so a call
    // recorded through the "call" command is named after its caller too.
    String prefix = NotesStorage::note_prefix(name, number);
    auto where = storage_direction(direction);
    // For example, Incoming gives the album "Incoming". An unknown direction gives an empty
    // subfolder, and the album then becomes "Record".
    String subfolder = where == CallDirection::Incoming ? u"Incoming" : where == CallDirection::Outgoing ? u"Outgoing" : u"";
    os::get_log() << "record prefix:" << prefix << " subfolder:" << subfolder << "\n";

    String folder = NotesStorage::choose_record_folder(where);
    // The chosen folder must already exist, because it is not created here.
    if (!os::FileInfo(folder).is_directory())
        return false;
    auto now = platform::local_time::now();
    CurrentNote note;
    note.artist = prefix;
    note.title = NotesStorage::note_title(now);
    note.album = subfolder.empty() ? String(record_prefix) : subfolder;
    note.path = NotesStorage::note_file_path(prefix, note.title, folder);
    // m_current is replaced and the tag file is written before stop runs. A tag failure therefore
    // returns with m_current already changed while any earlier playback keeps going.
    m_current = note;
    set_recording_format();
    if (!write_new_tag(m_current.path, number, now))
        return false;

    // stop clears m_call_recording, so for_call is stored after it.
    stop();
    m_call_recording = for_call;
    m_pipeline = audio::WriterFactory::standard().make(m_current.path, m_current.format_name, m_current.channels,
        m_current.bits_per_sample, m_current.sample_rate, m_current.bit_rate, true);
    // On failure, the partial chain is torn down, and the file holding only the new tag is
    // deleted.
    if (!m_pipeline || !start_capture()) {
        stop();
        os::get_log() << "os::delete_file 2\n";
        os::delete_file(m_current.path);
        return false;
    }
    Settings::write_path(m_current.path);
    NoteEntry entry { m_current.path, m_current.artist, m_current.title, m_current.album, u"", now.file_time };
    // The new entry goes in at its sorted place, and observers receive that index.
    size_t index = m_notes.sorted_position(entry);
    m_notes.insert_at(index, std::move(entry));
    notify(record_started, static_cast<int32_t>(index));
    return true;
}

bool Document::append()
{
    stop();
    // Reopens m_current.path with whatever format m_current holds. After a recording, those are
    // the recording's own figures.
    m_pipeline = audio::WriterFactory::standard().make(m_current.path, m_current.format_name, m_current.channels,
        m_current.bits_per_sample, m_current.sample_rate, m_current.bit_rate, true);
    if (!m_pipeline) {
        // After a failure, the format fields go back to the recording setting, for example after
        // play has filled them from a reader.
        set_recording_format();
        stop();
        return false;
    }
    if (!start_capture()) {
        stop();
        return false;
    }
    Settings::write_path(m_current.path);
    notify(record_appended, 0);
    return true;
}

// Observers always get stopped, even when nothing was running.
void Document::stop()
{
    os::get_log() << "Document::stop\n";
    m_paused = false;
    m_call_recording = false;
    if (m_reader) {
        m_player->stop();
        audio::connect(m_reader->output(), nullptr);
        m_reader.reset();
    }
    if (m_pipeline) {
        // The recorder is unlinked first, so nothing new enters the chain while it drains.
        if (m_recorder) {
            audio::connect(m_recorder->output(), nullptr);
            m_recorder.reset();
        }
        // What the gain still holds back is the recording's last moment:
        // pushed on (when the meter is linked), not dropped.
        m_gain.flush();
        play_beep(end_beep);
        // Waits in 10 ms sleeps, with no upper bound, until the active buffer has passed
        // everything on to the pipeline.
        while (m_active_buffer.queued_chunks() > 0)
            os::sleep(0.01);
        m_gain.reset();
        m_active_buffer.reset();
        audio::connect(m_active_buffer.output(), nullptr);
        m_pipeline.reset();
        // The speakerphone is switched off only when the speaker setting is on.
        if (m_settings.speaker())
            speakerphone(false);
    }
    notify(stopped, 0);
}

void Document::stop_with_error(int32_t code)
{
    stop();
    // When the file is gone, the list is rebuilt before observers hear the error code.
    if (!os::FileInfo(m_current.path).exists())
        rebuild_notes_list();
    notify(code, 0);
}

bool Document::play(const String& path, double start_position)
{
    stop();
    // A fresh CurrentNote keeps fields from the previous note from carrying over. If the reader
    // fails, only the path and tag texts are set.
    m_current = CurrentNote {};
    m_current.path = path;
    auto entry = NoteEntry::from_file(path);
    m_current.artist = entry.artist;
    m_current.title = entry.title;
    m_current.album = entry.album;
    m_reader = audio::SourceFactory::standard().make(path);
    if (!m_reader) {
        stop();
        return false;
    }
    m_current.format_name = m_reader->format_name();
    m_current.channels = m_reader->channels();
    m_current.sample_rate = m_reader->sample_rate();
    m_current.bits_per_sample = m_reader->bits_per_sample();
    m_current.bit_rate = m_reader->bit_rate();
    m_current.duration = m_reader->duration();
    audio::connect(m_reader->output(), m_player->input());
    m_position_base = 0.0;
    // Until the player reopens its device it still reports the last note's
    // count; play_position notices the count starting again from zero.
    m_frames_base = m_player->frames_played();
    // A start of 0 or less plays from the beginning.
    if (start_position > 0) {
        m_reader->seek(start_position);
        m_position_base = start_position;
    }
    m_player->play();
    return true;
}

double Document::play_position()
{
    if (!m_reader || m_current.sample_rate <= 0)
        return 0.0;
    // For example, at 8000 Hz with base 2.0 s, frames_base 1600 and frames 9600, the position is
    // 2.0 + 8000 / 8000 = 3.0 s.
    uint32_t frames = m_player->frames_played();
    // The player counts from zero again whenever it reopens its device.
    if (frames < m_frames_base)
        m_frames_base = 0;
    return m_position_base + static_cast<double>(frames - m_frames_base) / m_current.sample_rate;
}

void Document::seek(double seconds)
{
    if (!m_reader)
        return;
    // The negated test also turns NaN into 0.
    if (!(seconds > 0.0))
        seconds = 0.0;
    // A duration of 0 means none is known, so there is no upper clamp. For example, with a
    // duration of 10, seeking to 12 gives 10.
    if (m_current.duration > 0.0 && seconds > m_current.duration)
        seconds = m_current.duration;
    m_reader->seek(seconds);
    m_position_base = seconds;
    // The position is counted again from the seek point.
    m_frames_base = m_player->frames_played();
}

double Document::play_level()
{
    // A paused player sounds nothing, whatever its last buffer measured.
    if (!m_reader || m_paused)
        return 0.0;
    // The louder of the two channel levels is used.
    return std::max(m_player->level(0), m_player->level(1));
}

int64_t Document::encoded_bytes()
{
    // -1 means there is no pipeline or it has no encoder.
    if (!m_pipeline || !m_pipeline->has_encoder())
        return -1;
    return m_pipeline->written_bytes();
}

void Document::link_meter(bool linked)
{
    // Cutting this link stops data from reaching duration, the buffer and the pipeline, which is
    // how pause and silence skip audio while recording.
    audio::connect(m_level_meter.output(), linked ? &m_duration.input() : nullptr);
}

void Document::pause(bool flag)
{
    m_paused = flag;
    // While recording, pause unlinks the meter. During playback, it pauses the player.
    if (!m_reader)
        link_meter(!flag);
    else if (flag)
        m_player->pause();
    else
        m_player->play();
    notify(pause_changed, 0);
}

void Document::remove_current_note()
{
    auto key = NoteEntry::from_file(m_current.path);
    size_t index = m_notes.find(key);
    // The note is located by its key, and the path is then confirmed. If no matching note exists,
    // nothing happens.
    if (index >= m_notes.size() || !os::same_path(m_notes[index].path, m_current.path))
        return;
    // A note being written or read is let go of first, so no stage keeps
    // working on a file that is gone.
    if (recording() || playing())
        stop();
    os::get_log() << "os::delete_file in Document::remove\n";
    // A file that stays (read-only, a card gone write-protected) stays
    // listed: the user still sees the note that is still there.
    if (!os::delete_file(m_current.path)) {
        os::get_log() << "Document::remove kept " << m_current.path << "\n";
        return;
    }
    m_notes.remove_at(index);
    notify(note_removed, static_cast<int32_t>(index));
}

void Document::retitle(const String& new_title)
{
    // The comparison uses the raw text, before clean_title runs.
    if (new_title == m_current.title)
        return;
    size_t index = m_notes.find(NoteEntry::from_file(m_current.path));
    if (index >= m_notes.size() || !os::same_path(m_notes[index].path, m_current.path))
        return;
    String title = clean_title(new_title);
    {
        os::File file(m_current.path, os::File::Mode::Update);
        audio::Id3FileStream reading(file);
        audio::Id3v2Tag tag;
        if (file.is_open()) {
            if (uint32_t size = tag.parse(reading)) {
                tag.set_text_frame("TIT2", title);
                file.seek(0);
                audio::Id3FileStream writing(file);
                tag.write(writing, size);
            }
        }
    }
    // The new name is artist, a space and title, made unique in the same folder with the same
    // extension.
    String new_path = os::unique_file_path(m_current.artist + u" " + title, os::folder_part(m_current.path),
        os::extension(m_current.path));
    NoteEntry entry = m_notes[index];
    entry.path = new_path;
    entry.title = title;
    m_notes.remove_at(index);
    // The entry is replaced at the same index and is not re-sorted.
    m_notes.insert_at(index, entry);
    String old_path = m_current.path;
    m_current.path = new_path;
    m_current.title = title;
    os::move_file(old_path, new_path);
    Settings::write_path(new_path);
    notify(note_changed, static_cast<int32_t>(index));
}

bool Document::move_current_note_to_card()
{
    auto storages = NotesStorage::build_storage_list();
    // At least two storages are needed, and the last one in the list is the destination.
    if (storages.size() < 2)
        return false;
    size_t index = m_notes.find(NoteEntry::from_file(m_current.path));
    if (index >= m_notes.size() || !os::same_path(m_notes[index].path, m_current.path))
        return false;
    String folder = storages.back().path;
    // An Incoming or Outgoing parent is kept on the card. For example, ".../Incoming/x.mp3" goes
    // to "<card>/Incoming".
    String kind = os::file_name_part(os::strip_trailing_separator(os::folder_part(m_current.path)));
    if (kind == u"Incoming" || kind == u"Outgoing")
        folder = os::join(folder, kind);
    // A note that is already in that folder is not moved.
    if (os::path_inside_folder(folder, m_current.path))
        return false;
    if (!os::FileInfo(folder).is_directory() && !os::create_folder(folder))
        return false;
    if (recording() || playing())
        stop();
    if (!m_notes.move_note(index, folder))
        return false;
    // The list has moved the file and updated the entry, and m_current follows it.
    m_current.path = m_notes[index].path;
    Settings::write_path(m_current.path);
    return true;
}

void Document::load_secondary_things()
{
    m_settings.load_secondary_things(m_current.path, m_notes, m_scanner);
}

void Document::apply_boost(double gain)
{
    // The gain is truncated: 2.7 becomes 2.
    m_gain.set_factor(static_cast<int32_t>(gain));
}

void Document::apply_volume(double volume)
{
    m_player->set_volume(volume);
}

void Document::on_call_start(const String& name, const String& number, int32_t direction)
{
    os::get_log() << "on_call_start " << name << " " << number << " " << direction << " " << os::tick_count() << "\n";
    if (m_settings.auto_record())
        record(name, number, direction, true);
    // The speakerphone turns on whenever a recording is running, including one that did not start
    // for this call.
    if (recording() && m_settings.speaker())
        speakerphone(true);
}

void Document::on_call_stop()
{
    os::get_log() << "on_call_stop\n";
    // Only call-started recordings end with the call. Manual recordings continue.
    if (m_call_recording)
        stop();
    if (!m_started_for_call)
        return;
    auto* application = Application::instance();
    // The program quits unless it is active and did not place the call itself.
    if (!application || !application->is_active() || application->call_placed())
        platform::post_quit_message(0);
    m_started_for_call = false;
}

void Document::command(StringView text)
{
    // These are prefix matches, and "call" is checked first. "record" toggles pause while
    // recording and starts a plain recording otherwise.
    if (text.substr(0, 4) == u"call") {
        record(u"", u"", ask_phone, true);
        if (recording() && m_settings.speaker())
            speakerphone(true);
    } else if (text.substr(0, 6) == u"record") {
        if (recording())
            pause(!m_paused);
        else
            record(u"", u"", ask_phone, false);
    }
}

bool Document::card_problem_found()
{
    // A note inside special_folder(5) never counts as a card problem. Otherwise, a volume of zero
    // bytes or a missing file does.
    if (os::path_inside_folder(os::special_folder(5), m_current.path))
        return false;
    if (os::total_bytes(os::folder_part(m_current.path)) == 0)
        return true;
    return !os::FileInfo(m_current.path).exists();
}

void Document::housekeep_playback()
{
    // The card check comes before the plain missing-file check, and both end with card_problem.
    if (card_problem_found()) {
        os::get_log() << "card_problem\n";
        stop_with_error(card_problem);
    } else if (!os::FileInfo(m_current.path).exists()) {
        // Deleted behind the program's back: the open file would play on
        // unseen, so the user is told as for a lost card.
        os::get_log() << "reader no valid\n";
        stop_with_error(card_problem);
    } else if (!m_reader->is_valid()) {
        os::get_log() << "reader no valid\n";
        stop();
    } else if (m_player->is_finished()) {
        os::get_log() << "player finished\n";
        stop();
    }
}

void Document::housekeep_recording()
{
    // A file removed from under an open writer still takes writes here, so
    // a vanished card or file is looked for on every tick, not only once
    // writing fails.
    bool file_gone = !os::FileInfo(m_current.path).exists() || card_problem_found();
    if (!m_pipeline->is_writer_ok() || file_gone) {
        if (card_problem_found()) {
            os::get_log() << "card_problem\n";
            stop_with_error(card_problem);
        } else {
            os::get_log() << "writer no valid active_buffer:" << m_active_buffer.queued_bytes() << "\n";
            stop_with_error(writer_failed);
        }
    } else if (!m_active_buffer.is_valid()) {
        os::get_log() << "active_buffer no valid\n";
        stop_with_error(buffer_failed);
    } else if (!m_paused) {
        // Audio flow is cut while the meter reports silence and restored once sound returns. Only
        // an unpaused recording reaches this branch, so pause's unlink is never undone here.
        if (m_level_meter.is_silent()) {
            os::get_log() << "record_levels silence\n";
            link_meter(false);
        } else if (!m_level_meter.output().is_connected()) {
            link_meter(true);
        }
    }
}

void Document::check_phone_states()
{
    bool in_call = CallMonitorImpl::in_call();
    if (in_call != m_in_call) {
        m_in_call = in_call;
        // A call change and a speaker change in the same tick each send phone_changed.
        notify(phone_changed, 0);
    }
    bool speaker = false;
    os::reg_read_flag(hardware_key, u"Speaker", speaker);
    if (speaker != m_speakerphone_on) {
        m_speakerphone_on = speaker;
        notify(phone_changed, 0);
    }
}

void Document::on_timer(ActiveTimer& timer)
{
    // The timer is re-armed first, so the next tick stays scheduled even when housekeeping stops
    // everything.
    timer.start(tick_period);
    bool stopped_here = false;
    if (m_reader) {
        housekeep_playback();
        stopped_here = !m_reader;
    } else if (m_pipeline) {
        housekeep_recording();
        stopped_here = !m_pipeline;
    }
    // When housekeeping stopped something on this tick, the phone check waits for the next tick.
    if (!stopped_here)
        check_phone_states();
}

void Document::play_beep(StringView path)
{
    // The path is expanded first, so it may contain %...% names.
    platform::play_sound(os::expand_path(path));
}

}
