// The receiver a screen installs on a widget it looked up. Every widget tells
// it of placement changes; widget kinds with more to say (buttons, lists)
// offer listener interfaces derived from this one.
#pragma once

namespace skin {

class Widget;

class WidgetListener {
public:
    virtual ~WidgetListener() = default;
    virtual void horizontal_placement_changed(Widget&) { }
    virtual void vertical_placement_changed(Widget&) { }
};

}
