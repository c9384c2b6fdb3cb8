// Connects the window's frame steps and input to a form stack: frame steps
// tick it and paint it into the back buffer; touch messages become pointer
// events (a move counts only while the stylus is down; losing the capture
// cancels the gesture), virtual keys become key events through the key
// table, and typed characters go to the text-entry field.
#pragma once

#include "core/FrameClient.h"
#include "skin/FormStack.h"

namespace skin {

class FormStackClient : public FrameClient {
public:
    explicit FormStackClient(FormStack& stack) : m_stack(stack) { }

    bool advance(double dt) override;
    void draw(display::BackBuffer& buffer) override;
    void on_pointer(uint32_t message, int x, int y) override;
    void on_key(uint32_t virtual_key, bool pressed, bool first_press) override;
    void on_text(char16_t character) override;

private:
    FormStack& m_stack;
    bool m_down { false };
};

}
