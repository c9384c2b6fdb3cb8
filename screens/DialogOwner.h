// The screen that owns a dialog: told when the dialog's confirming button
// was pressed, before the dialog closes.
#pragma once

namespace screens {

class Dialog;

class DialogOwner {
public:
    virtual ~DialogOwner() = default;
    virtual void dialog_confirmed(Dialog& dialog) = 0;
};

}
