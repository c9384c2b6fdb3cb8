// The one object that knows the notes and runs the audio: it owns the
// settings, the notes list, the current note, the recording and playback
// chains, the call monitor and the speakerphone switch. Screens call its
// operations and redraw when it notifies them (codes below).
//
//   idle --record / append--> recording --stop, error stop--> idle
//   idle --play-->            playing   --stop, end, error--> idle
// Recording and playing each have the sub-state paused (pause). Every start
// stops first, so the two never overlap.
//
// | transition              | made by                                        |
// |-------------------------|------------------------------------------------|
// | idle -> recording       | record, append, command("call"/"record"),      |
// |                         | on_call_start with AutoRecord                  |
// | recording -> idle       | stop, stop_with_error (tick: card 9, writer 10,|
// |                         | buffer 11), on_call_stop of a call recording   |
// | idle -> playing         | play                                           |
// | playing -> idle         | stop, tick (card 9, reader gone, finished)     |
// | paused <-> running      | pause, command("record") while recording       |
//
// A start that fails leaves no file behind and returns false; everything runs
// on the user-interface thread.
#pragma once

#include "audio/ActiveBuffer.h"
#include "audio/BoostStage.h"
#include "audio/DurationCounter.h"
#include "audio/LevelMeter.h"
#include "core/ActiveTimer.h"
#include "core/Singleton.h"
#include "core/TimerListener.h"
#include "notes/CallListener.h"
#include "notes/CallMonitorImpl.h"
#include "notes/CurrentNote.h"
#include "notes/DocumentObserver.h"
#include "notes/FolderScanner.h"
#include "notes/FolderScannerListener.h"
#include "notes/NotesList.h"
#include "notes/NotesListListener.h"
#include "notes/Settings.h"
#include "notes/SettingsListener.h"
#include "notes/SpeakerphoneSwitch.h"
#include "platform/LocalTime.h"

#include <memory>
#include <vector>

namespace audio {
class PlaybackSource;
class PlayerPCM;
class RecorderPCM;
class RecordPipeline;
}

namespace notes {

class Document : public os::Singleton<Document>,
                 public CallListener,
                 public FolderScannerListener,
                 public TimerListener,
                 public SettingsListener,
                 public NotesListListener {
public:
    enum Code : int32_t {
        notes_rebuilt = 0,   // parameter 0
        note_found = 1,      // index of the added note
        note_removed = 2,    // former index of the current note
        note_changed = 3,    // index of the retitled or moved note
        record_started = 4,  // index of the new note (0 from the start-up controller)
        record_appended = 5,
        pause_changed = 6,
        stopped = 7,
        phone_changed = 8,   // in-call or speakerphone state
        card_problem = 9,
        writer_failed = 10,
        buffer_failed = 11,
    };
    enum Direction : int32_t { ask_phone = 0, incoming = 1, outgoing = 2 };

    static constexpr double tick_period = 0.2;
    static constexpr char16_t start_beep[] = u"%app_path%/Voicbeep.wav";
    static constexpr char16_t end_beep[] = u"%app_path%/RecEnd.wav";
    static constexpr char16_t hardware_key[] = u"HKEY_LOCAL_MACHINE\\System\\State\\Hardware";

    // Builds the stages, the call monitor and the switch, runs the first
    // settings phase and starts the 0.2 s tick. Needs the scheduler.
    Document();
    ~Document() override;

    void register_observer(DocumentObserver* observer);
    // Tells every observer (the start-up controller asks for the recording
    // screen of a recording that began before the screens existed).
    void notify_observers(int32_t code, int32_t parameter) { notify(code, parameter); }
    void unregister_observer(DocumentObserver* observer);

    // A new note: name, number and direction of a call (direction 0 asks the
    // phone); for a call it records nothing when no call is connected.
    bool record(const String& name, const String& number, int32_t direction, bool for_call);
    // Records more onto the end of the current note.
    bool append();
    // Safe at any time; notifies 7.
    void stop();
    // Stops, rebuilds the list when the current file is gone, notifies code.
    void stop_with_error(int32_t code);
    bool play(const String& path, double start_position);
    // true pauses, false resumes whichever of recording and playback runs.
    void pause(bool flag);
    void remove_current_note();
    void retitle(const String& new_title);
    // Moves the current note into the largest card's notes folder (its call
    // subfolder for call notes); false when there is no card or the move
    // failed. Notifies 3.
    bool move_current_note_to_card();

    void set_boost(StringView boost) { m_settings.set_boost(boost); }
    void save_settings() { m_settings.save(); }
    bool set_call_notification(bool on) { return CallMonitorImpl::set_call_notification(on); }
    // The second settings phase: volume, AutoRecord and its notification,
    // the stored current note and the scan of the notes folders.
    void load_secondary_things();

    void on_call_start(const String& name, const String& number, int32_t direction) override;
    void on_call_stop() override;
    // "call..." records the connected call, "record..." starts a voice note or
    // toggles the pause of the running recording; anything else is ignored.
    void command(StringView text);
    // The program was started by a call: it quits when the call ends, unless
    // the user brought it to the front meanwhile.
    void set_started_for_call(bool started) { m_started_for_call = started; }
    void rebuild_notes_list() { m_notes.rebuild(); }
    void speakerphone(bool on) { m_speakerphone.set(on); }

    const CurrentNote& current_note() const { return m_current; }
    const NotesList& notes() const { return m_notes; }
    NotesList& notes() { return m_notes; }
    Settings& settings() { return m_settings; }
    bool paused() const { return m_paused; }
    bool recording() const { return m_pipeline != nullptr; }
    bool playing() const { return m_reader != nullptr; }
    bool call_recording() const { return m_call_recording; }
    bool started_for_call() const { return m_started_for_call; }
    audio::PlayerPCM& player() { return *m_player; }
    // Seconds of the playing note the device has played, counted from the
    // start position or the last seek; 0 when none plays.
    double play_position();
    // Moves playback to seconds into the note (clamped to 0 ... duration);
    // nothing when none plays.
    void seek(double seconds);
    // The larger of the player's two channel levels; 0 when none plays or
    // playback is paused.
    double play_level();
    // Bytes the running recording's encoder has handed to the file so far
    // (the tag included), or -1 when no encoder runs (idle, or a format
    // written as it comes).
    int64_t encoded_bytes();
    // Raw audio bytes queued between capture and the encoder.
    uint32_t buffered_bytes() { return m_active_buffer.queued_bytes(); }
    double elapsed_seconds() { return m_duration.seconds(); }
    double level() { return m_level_meter.level(0); }
    bool in_call() const { return m_in_call; }
    bool speakerphone_on() const { return m_speakerphone_on; }

    // The housekeeping tick.
    void on_timer(ActiveTimer& timer) override;
    void on_file_found(const String& path) override { m_notes.note_found(path); }
    void on_scan_done() override { }
    void on_notes_changed(int code, int parameter) override { notify(code, parameter); }
    void apply_boost(double gain) override;
    void apply_vas_level(double threshold) override { m_level_meter.set_threshold(threshold); }
    void apply_volume(double volume) override;
    bool apply_call_notification(bool on) override { return set_call_notification(on); }

private:
    void notify(int32_t code, int32_t parameter);
    void set_recording_format();
    bool write_new_tag(const String& path, const String& number, const platform::LocalTime& now);
    bool start_capture();
    void link_meter(bool linked);
    void housekeep_playback();
    void housekeep_recording();
    void check_phone_states();
    // True when the current note's storage card is gone or its file vanished.
    bool card_problem_found();
    static void play_beep(StringView path);

    std::vector<DocumentObserver*> m_observers;
    Settings m_settings;
    CallMonitorImpl m_call_monitor;
    SpeakerphoneSwitch m_speakerphone;
    FolderScanner m_scanner;
    NotesList m_notes;
    CurrentNote m_current;
    std::unique_ptr<audio::PlaybackSource> m_reader;
    std::unique_ptr<audio::PlayerPCM> m_player;
    std::unique_ptr<audio::RecorderPCM> m_recorder;
    audio::ActiveBuffer m_active_buffer;
    std::unique_ptr<audio::RecordPipeline> m_pipeline;
    audio::DurationCounter m_duration;
    audio::BoostStage m_gain;
    audio::LevelMeter m_level_meter;
    bool m_paused { false };
    bool m_call_recording { false };
    bool m_started_for_call { false };
    bool m_in_call { false };
    bool m_speakerphone_on { false };
    // Where play_position counts from: the seconds of the start or last seek
    // and the player's frame count at that moment.
    double m_position_base { 0.0 };
    uint32_t m_frames_base { 0 };
    ActiveTimer m_timer { this };
};

}
