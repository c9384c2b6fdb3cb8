/*
 * Moves through three states: start shows the form, draw marks it drawn, and the next tick
 * triggers the reload and closes it. active() stays true until that tick.
 */
#include "screens/SkinReloadForm.h"

#include "skin/FormStack.h"
#include "skin/Properties.h"

namespace screens {

SkinReloadForm::SkinReloadForm(skin::Properties& skin, skin::FormStack& stack)
    : m_skin(skin)
    , m_stack(stack)
{
    set_id(u"SkinReload");
}

SkinReloadForm::~SkinReloadForm()
{
    m_stack.close_form(*this, false);
}

void SkinReloadForm::start()
{
    m_state = State::shown;
    m_stack.show_form(*this, true, false);
}

void SkinReloadForm::draw(skin::RenderSurface& canvas, skin::Point origin)
{
    if (m_state == State::shown)
        m_state = State::drawn;
    Widget::draw(canvas, origin);
}

void SkinReloadForm::tick(double elapsed)
{
    Widget::tick(elapsed);
    if (m_state != State::drawn)
        return;
    // Set to idle before the reload, so the reload runs only once and active() is already false
    // while it runs.
    m_state = State::idle;
    m_skin.send_reload_skin();
    m_stack.close_form(*this, false);
}

}
