// The short-lived screen shown after the language changed: once it has been
// drawn, its next frame step asks the skin's listeners to rebuild their
// forms (so every text is fetched again in the new language), then it
// closes itself. Drawing first lets the menu's closing reach the screen
// before the rebuild, which may take a moment.
//
//   idle --start()--> shown --draw--> drawn --tick: reload once, close--> idle
#pragma once

#include "skin/Widget.h"

namespace skin {
class FormStack;
class Properties;
}

namespace screens {

class SkinReloadForm : public skin::Widget {
public:
    SkinReloadForm(skin::Properties& skin, skin::FormStack& stack);
    ~SkinReloadForm() override;

    void start();
    bool active() const { return m_state != State::idle; }
    void tick(double elapsed) override;

protected:
    void draw(skin::RenderSurface& canvas, skin::Point origin) override;

private:
    enum class State { idle, shown, drawn };

    skin::Properties& m_skin;
    skin::FormStack& m_stack;
    State m_state { State::idle };
};

}
