/*
 * Plays the current note of the Document and lets the user pause, seek, set the volume, rename,
 * delete, append to or send it. As in FormRecording, the constructor binds the widgets before it
 * registers as a skin listener and a Document observer. refresh paints the note's fixed details
 * and the play buttons; frame updates position, time left, position bar and level while the form
 * is on top of the stack. Menu choices arrive as keys in fill_menu: the "Menu" key lists the rows,
 * and each row key performs its action. Volume and position changes are stored while dragging and
 * saved on release.
 */
#include "screens/FormView.h"

#include "core/FileInfo.h"
#include "core/FileSystem.h"
#include "notes/Document.h"
#include "audio/PlayerPCM.h"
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

FormView::FormView(skin::Properties& skin, skin::FormStack& stack, notes::Document& document)
    : m_skin(skin)
    , m_stack(stack)
    , m_document(document)
    , m_menu(skin, stack, *this)
    , m_name(skin, stack)
    , m_error(skin, stack)
{
    bind();
    refresh(false);
    m_skin.add_listener(this);
    m_document.register_observer(this);
}

FormView::~FormView()
{
    m_document.unregister_observer(this);
    m_skin.remove_listener(this);
    m_stack.close_form(m_form, false);
}

void FormView::bind()
{
    // The previous slider registrations are dropped before the rebuilt bars are registered.
    m_form.clear_sliders();
    skin::build_form_or_throw(m_form, m_skin, form_name);
    m_icon = &skin::find_or_throw<skin::ImageWidget>(m_form, u"icon");
    m_artist = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmArtist");
    m_elapsed = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmElapsed");
    m_left = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmLeft");
    m_info = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmInfo");
    m_size = &skin::find_or_throw<skin::TextWidget>(m_form, u"frmSize");
    m_close = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnClose");
    m_play = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnPlay");
    m_pause = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnPause");
    m_menu_button = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnMenu");
    m_name_button = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnName");
    m_volume_button = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnVolume");
    m_position_button = &skin::find_or_throw<skin::ButtonWidget>(m_form, u"btnPosition");
    m_level = &skin::find_or_throw<skin::ProgressWidget>(m_form, u"pbLevel");
    m_volume = &skin::find_or_throw<skin::ProgressWidget>(m_form, u"pbVolume");
    m_position = &skin::find_or_throw<skin::ProgressWidget>(m_form, u"pbPosition");

    for (auto* button : { m_close, m_play, m_pause, m_menu_button, m_name_button })
        button->set_listener(static_cast<skin::ButtonListener*>(this));
    m_form.add_slider(*m_position);
    m_form.add_slider(*m_volume);
    m_icons.load(m_skin);
    m_name.bind(*m_name_button);
}

void FormView::reload_skin(skin::Properties&)
{
    // A form that was on the stack is taken off, rebuilt and put back.
    bool on_stack = m_stack.contains(m_form);
    if (on_stack)
        m_stack.close_form(m_form, false);
    bind();
    refresh(false);
    if (on_stack)
        m_stack.show_form(m_form, false, false);
}

bool FormView::is_shown() const
{
    return m_stack.contains(m_form) && m_form.shown();
}

void FormView::show()
{
    refresh(true);
    m_stack.show_form(m_form, false, true);
}

void FormView::close()
{
    m_stack.close_form(m_form, true);
}

void FormView::refresh(bool with_name)
{
    const notes::CurrentNote& note = m_document.current_note();
    m_icon->set_picture(m_icons.for_path(note.path));
    m_artist->set_text(note.artist);
    // Elapsed 0 and the whole duration as time left; frame replaces both while the form is on top.
    m_elapsed->set_text(figures::time_text(0.0));
    m_left->set_text(figures::time_text(note.duration));
    m_info->set_text(note.format_text());
    m_size->set_text(figures::size_text(os::FileInfo(note.path).size()));
    update_play_buttons();
    m_volume->set_value(figures::bar_value(m_document.player().volume()));
    if (with_name)
        m_name.set(note.title);
}

void FormView::update_play_buttons()
{
    // Play is offered both when paused and when nothing plays; pause only while playing.
    bool stopped = m_document.paused() || !m_document.playing();
    m_play->set_visible(stopped);
    m_pause->set_visible(!stopped);
}

void FormView::frame()
{
    // Nothing updates while the menu, editor or error dialog covers this form.
    if (m_stack.top() != &m_form)
        return;
    const bool playing = m_document.playing();
    // A stopped player counts as position 0, so time left shows the full duration.
    const double position = playing ? m_document.play_position() : 0.0;
    const double duration = m_document.current_note().duration;
    m_elapsed->set_text(figures::time_text(position));
    m_left->set_text(figures::time_text(figures::time_left(duration, position)));
    // The bar follows the stylus while it is dragged, not the player, which
    // lags behind by what it has queued.
    if (!m_form.dragging())
        m_position->set_value(figures::fraction(position, duration));
    m_level->set_value(figures::bar_value(m_document.play_level()));
}

void FormView::shown()
{
    // While playing, frame keeps the fields current; idle, one refresh shows the stopped state.
    if (!m_document.playing())
        refresh(false);
}

void FormView::clicked(skin::ButtonWidget& button, skin::Point)
{
    if (&button == m_close) {
        m_document.stop();
        m_name.retitle(m_document);
        m_name.set(m_document.current_note().title);
        close();
    } else if (&button == m_play) {
        // A playing note here is a paused one, because btnPlay is visible only then, so it
        // resumes.
        if (m_document.playing()) {
            m_document.pause(false);
        } else {
            // A copy: play() replaces the current note the path lives in.
            String path = m_document.current_note().path;
            // Starts from position 0.0.
            m_document.play(path, 0.0);
        }
        refresh(false);
    } else if (&button == m_pause) {
        m_document.pause(true);
        refresh(false);
    } else if (&button == m_menu_button) {
        m_menu.open(view_menu);
    } else if (&button == m_name_button) {
        m_name.edit();
    }
}

String FormView::attach_parameters(StringView path)
{
    // Example: "/notes/a.wav" gives -attach "/notes/a.wav"; the quotes keep a path with spaces as
    // one parameter.
    return u"-attach \"" + String(path) + u"\"";
}

bool FormView::send()
{
    if (os::execute_file(mail_program, attach_parameters(m_document.current_note().path)))
        return true;
    // A program that cannot be started shows the error dialog instead.
    m_error.show(skin::Language::text(keys::Sorry_cannot_send));
    return false;
}

void FormView::fill_menu(StringView key, String&, MenuElements& elements)
{
    if (key == view_menu) {
        for (const char16_t* row : { keys::Delete, keys::Append, keys::Send, keys::Cancel })
            elements.emplace_back(String(row));
    } else if (key == keys::Delete) {
        // Nothing plays a note about to be deleted, whatever the answer.
        m_document.stop();
        // The confirm row comes back here as confirm_key and uses the red row template.
        elements.emplace_back(String(confirm_key), skin::Language::text(keys::Delete), String(confirm_template));
        elements.emplace_back(String(keys::Cancel));
    } else if (key == confirm_key) {
        m_document.remove_current_note();
        close();
    } else if (key == keys::Append) {
        // The form stays open when append() returns false.
        if (m_document.append())
            close();
    } else if (key == keys::Send) {
        send();
    }
}

void FormView::slider_moved(skin::ProgressWidget& bar, double fraction)
{
    double value = figures::bar_value(fraction);
    if (&bar == m_position) {
        m_position->set_value(value);
        // Seek target is the bar value times the duration: 0.5 of a 120 s note seeks to 60 s.
        m_document.seek(value * m_document.current_note().duration);
    } else if (&bar == m_volume && m_document.playing()) {
        m_volume->set_value(value);
        m_document.settings().set_volume(value);
    }
}

void FormView::slider_released(skin::ProgressWidget&)
{
    // Saves for either bar, since both change settings only in memory while dragged.
    m_document.save_settings();
}

void FormView::notified(int32_t code, int32_t)
{
    // A stop while the form is hidden is picked up later by shown.
    if (code == notes::Document::stopped && is_shown())
        refresh(false);
}

}
