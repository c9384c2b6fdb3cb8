// What the Application asks of the one who runs the program (the start-up
// controller): commands from later instances, activation, resolution
// changes, help, and whether the program may close.
#pragma once

#include "core/Text.h"

#include <cstdint>

class ApplicationHandler {
public:
    virtual ~ApplicationHandler() = default;
    // A later start's command line ("call", "record" or empty text).
    virtual void on_other_instance_started(const String& command) = 0;
    virtual void on_activated() { }
    virtual void on_deactivated() { }
    virtual void on_resolution_changed() { }
    virtual void on_help() { }
    // False keeps the window open (while a recording runs).
    virtual bool may_close() { return true; }
    // True when the handler takes the key, so nothing else sees it.
    virtual bool offer_key(uint32_t virtual_key, bool pressed, bool first_press)
    {
        (void)virtual_key;
        (void)pressed;
        (void)first_press;
        return false;
    }
};
