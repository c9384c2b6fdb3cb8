// Watches the phone for connected calls (a poll every 0.1 s) and tells its
// listener once when a call connects and once when it ends; finds out who is
// on the line and in which direction; registers the launch-on-call
// notification; finds a caller's contact and picture; places calls.
//
//   not in call --poll: call connected--> in call      (listener: on_call_start)
//   in call     --poll: no connected call--> not in call (listener: on_call_stop)
// A phone state that cannot be read counts as no call.
#pragma once

#include "core/ActiveTimer.h"
#include "core/SharedBuffer.h"
#include "core/Text.h"
#include "core/TimerListener.h"
#include "notes/CallListener.h"

#include <cstdint>
#include <optional>

namespace notes {

struct Contact {
    String name;
    os::SharedBuffer picture; // the picture file's bytes; empty when none
};

class CallMonitorImpl : public TimerListener {
public:
    static constexpr char16_t notification_name[] = u"Tellmark.Call";
    static constexpr char16_t phone_key[] = u"HKEY_LOCAL_MACHINE\\System\\State\\Phone";
    static constexpr uint32_t status_talking = 0x20000000;
    static constexpr double poll_period = 0.1;

    static constexpr int32_t direction_none = 0;
    static constexpr int32_t direction_incoming = 1;
    static constexpr int32_t direction_outgoing = 2;
    static constexpr int32_t direction_unknown = 3;

    // Starts polling at once; needs the process's CActiveScheduler.
    explicit CallMonitorImpl(CallListener* listener);

    // A call is connected: "Active Call Count" non-zero and the talking bit
    // set in "Status".
    static bool in_call();
    // The connected call's direction (0 when none); fills name and number
    // from the phone state, or from the line where those are empty.
    static int32_t current_call(String& name, String& number);
    // Registers (on) or stops (off) the launch-on-call notification.
    static bool set_call_notification(bool on);
    // The command text the notification starts: the program in quotes, "call".
    static String notification_command();
    static std::optional<Contact> find_contact_by_number(StringView number);
    static bool make_call(StringView number);

    bool in_call_flag() const { return m_in_call; }
    // One poll, as the timer runs it.
    void poll();
    void on_timer(ActiveTimer& timer) override;

private:
    static int32_t line_call(String& name, String& number);

    CallListener* m_listener;
    bool m_in_call { false };
    ActiveTimer m_timer { this };
};

}
