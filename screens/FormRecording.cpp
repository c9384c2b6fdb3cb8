/*
 * Shows the running recording of the Document and passes the user's buttons, menu choices and
 * slider drags back to it. The constructor binds every widget before it registers as a skin
 * listener and a Document observer, because refresh and notified dereference those widget
 * pointers. refresh paints the slow-changing fields, and frame updates the time, space left, level
 * and size while the form is on top of the stack. A name the user types is kept in m_name and
 * written to the note with retitle, either on btnClose or when the recording ends by itself.
 * m_closing keeps the stop notification from closing the form a second time while btnClose is
 * handled.
 */
#include "screens/FormRecording.h"

#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "core/Path.h"
#include "notes/Document.h"
#include "screens/LanguageKeys.h"
#include "screens/ScreenFigures.h"
#include "skin/ButtonWidget.h"
#include "skin/FormStack.h"
#include "skin/ImageWidget.h"
#include "skin/Language.h"
#include "skin/ProgressWidget.h"
#include "skin/TextWidget.h"

namespace screens {

namespace keys = language_keys;

FormRecording::FormRecording(skin::Properties& skin, skin::FormStack& stack, notes::Document& document)
    : m_skin(skin)
    , m_stack(stack)
    , m_document(document)
    , m_menu(skin, stack, *this)
    , m_name(skin, stack)
{
    bind();
    refresh(false);
    m_skin.add_listener(this);
    m_document.register_observer(this);
}

FormRecording::~FormRecording()
{
    // Unregistering comes first so no notification reaches a form that is being torn down.
    m_document.unregister_observer(this);
    m_skin.remove_listener(this);
    m_stack.close_form(m_form, false);
}

void FormRecording::bind()
{
    // build_form rebuilds the widgets, so the previous slider registration is cleared before m_vas
    // is registered again.
    m_form.clear_sliders();
    skin::build_form_or_throw(m_form, m_skin, form_name);
    m_icon = &skin::find_or_throw<skin::ImageWidget>(m_form, u"icon");
    m_speaker = &skin::find_or_throw(m_form, u"speaker");
    m_artist = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmArtist");
    m_elapsed = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmElapsed");
    m_left = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmLeft");
    m_info = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmInfo");
    m_size = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmSize");
    m_name_button = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnName");
    m_close = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnClose");
    m_pause = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnPause");
    m_resume = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnResume");
    m_boost = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnBoost");
    m_boost_on = &skin::find_or_throw(*m_boost, u"BoostOn");
    m_speaker_on = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnSpeakerOn");
    m_speaker_off = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnSpeakerOff");
    m_vas_button = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnVAS");
    m_level = &skin::find_or_throw<skin::ProgressWidget>(m_form, u"pbLevel");
    m_vas = &skin::find_or_throw<skin::ProgressWidget>(m_form, u"pbVAS");

    for (auto* button : { m_name_button, m_close, m_pause, m_resume, m_boost, m_speaker_on, m_speaker_off })
        button->set_listener(static_cast<skin::ButtonListener*>(this));
    m_form.add_slider(*m_vas);
    m_icons.load(m_skin);
    m_name.bind(*m_name_button);
}

void FormRecording::reload_skin(skin::Properties&)
{
    // A form that was on the stack is taken off, rebuilt and put back, so the rebuilt widgets
    // replace the old ones there.
    bool on_stack = m_stack.contains(m_form);
    if (on_stack)
        m_stack.close_form(m_form, false);
    bind();
    refresh(false);
    if (on_stack)
        m_stack.show_form(m_form, false, false);
}

bool FormRecording::is_shown() const
{
    // A form can be on the stack without being shown, so both are checked.
    return m_stack.contains(m_form) && m_form.shown();
}

void FormRecording::show(bool with_name)
{
    // Refresh runs even when nothing records, so the widgets match the current note before close.
    refresh(with_name);
    if (!m_document.recording()) {
        close();
        return;
    }
    m_stack.show_form(m_form, false, true);
}

void FormRecording::close()
{
    m_stack.close_form(m_form, true);
}

void FormRecording::refresh(bool with_name)
{
    const notes::CurrentNote& note = m_document.current_note();
    m_icon->set_picture(m_icons.for_path(note.path));
    m_elapsed->set_text(figures::time_text(0.0));
    m_artist->set_text(note.artist);
    m_info->set_text(note.format_text());
    update_pause_buttons();
    m_boost->set_text_by_id(u"#text", skin::Language::text(keys::Boost));
    m_boost_on->set_visible(m_document.settings().boost() != keys::BoostOff);
    m_vas->set_value(figures::bar_value(m_document.settings().vas_level()));
    update_speaker();
    if (with_name)
        m_name.set(note.title);
}

void FormRecording::frame()
{
    // Nothing updates while another form, such as the editor or the menu, covers this one.
    if (m_stack.top() != &m_form)
        return;
    if (!m_document.recording()) {
        keep_typed_name();
        close();
        return;
    }
    const notes::CurrentNote& note = m_document.current_note();
    m_elapsed->set_text(figures::time_text(m_document.elapsed_seconds()));
    // Time left is derived from the free bytes of the note's folder and the note's bit rate.
    uint64_t free = os::free_bytes(os::folder_part(note.path));
    m_left->set_text(figures::time_text(figures::seconds_left(free, note.bit_rate)));
    m_level->set_value(figures::bar_value(m_document.level()));
    int64_t encoded = m_document.encoded_bytes();
    // A negative encoded count means no encoder figure is available, so the size of the file on
    // storage is shown instead.
    int64_t size = encoded >= 0
        ? figures::estimated_size(encoded, m_document.buffered_bytes(), note.sample_rate, note.channels,
              note.bits_per_sample, note.bit_rate)
        : os::FileInfo(note.path).size();
    m_size->set_text(figures::size_text(size));
}

void FormRecording::shown()
{
    // Covered by the editor or the menu while the recording ended: the next
    // frame closes the screen.
    frame();
}

void FormRecording::update_pause_buttons()
{
    bool paused = m_document.paused();
    m_pause->set_visible(!paused);
    m_resume->set_visible(paused);
}

void FormRecording::update_speaker()
{
    bool on = m_document.speakerphone_on();
    m_speaker->set_visible(m_document.in_call());
    m_speaker_on->set_visible(!on);
    m_speaker_off->set_visible(on);
}

void FormRecording::set_speaker(bool on)
{
    // The setting is stored even outside a call, but it reaches the phone only during one; it is
    // saved either way.
    m_document.settings().set_speaker(on);
    if (m_document.in_call())
        m_document.speakerphone(on);
    m_document.save_settings();
}

void FormRecording::keep_typed_name()
{
    if (!m_name.typed())
        return;
    m_name.retitle(m_document);
    // Reloads the field from the retitled note so it shows the name that was actually applied.
    m_name.set(m_document.current_note().title);
}

void FormRecording::clicked(skin::ButtonWidget& button, skin::Point)
{
    if (&button == m_close) {
        // If stop() reports stopped while it runs, notified sees m_closing and neither retitles
        // nor closes; this handler does both itself.
        m_closing = true;
        m_document.stop();
        m_name.retitle(m_document);
        m_name.set(m_document.current_note().title);
        m_closing = false;
        close();
    } else if (&button == m_pause || &button == m_resume) {
        // true pauses, false resumes.
        m_document.pause(&button == m_pause);
        update_pause_buttons();
    } else if (&button == m_name_button) {
        m_name.edit();
    } else if (&button == m_boost) {
        m_menu.open(boost_menu);
    } else if (&button == m_speaker_on || &button == m_speaker_off) {
        set_speaker(&button == m_speaker_on);
    }
}

void FormRecording::fill_menu(StringView key, String&, MenuElements& elements)
{
    static constexpr const char16_t* levels[] = { keys::BoostOff, keys::Boost1, keys::Boost2, keys::Boost3 };
    // Example: with boost Boost2 the menu is Off, Boost1, Boost2 (checked), Boost3, Cancel.
    if (key == boost_menu) {
        const String& current = m_document.settings().boost();
        for (const char16_t* level : levels) {
            MenuElement row { String(level) };
            // "Off" carries no mark: the button's badge already says it.
            row.checked = level != levels[0] && current == level;
            elements.push_back(row);
        }
        elements.emplace_back(String(keys::Cancel));
        return;
    }
    // Any other key is a chosen row; one that is no level, such as Cancel, does nothing.
    for (const char16_t* level : levels) {
        if (key == level) {
            m_document.set_boost(key);
            m_document.save_settings();
            // Refresh updates the boost badge to the new level.
            refresh(false);
            return;
        }
    }
}

void FormRecording::slider_moved(skin::ProgressWidget& bar, double fraction)
{
    if (&bar != m_vas)
        return;
    double threshold = figures::bar_value(fraction);
    m_vas->set_value(threshold);
    // Dragging only stores the threshold; slider_released saves it once.
    m_document.settings().set_vas_level(threshold);
}

void FormRecording::slider_released(skin::ProgressWidget& bar)
{
    if (&bar == m_vas)
        m_document.save_settings();
}

void FormRecording::notified(int32_t code, int32_t)
{
    switch (code) {
    case notes::Document::pause_changed:
        update_pause_buttons();
        break;
    case notes::Document::stopped:
        // Ignored while hidden or while btnClose is already closing the form.
        if (is_shown() && !m_closing) {
            keep_typed_name();
            close();
        }
        break;
    case notes::Document::phone_changed:
        update_speaker();
        break;
    default:
        break;
    }
}

}
