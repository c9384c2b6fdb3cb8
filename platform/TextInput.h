// Whether the window system delivers typed text (and shows an on-screen
// keyboard where it has one) while a text-entry field is active.
#pragma once

namespace platform {

void set_text_input(bool on);
bool text_input_on();

}
