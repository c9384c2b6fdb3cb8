/*
 * Watches the phone for a connected call by polling on a timer and tells the listener only when
 * the call state changes. in_call reads two phone-state values from the registry. current_call
 * combines the caller text from the registry with the cellular line's call, and the line also
 * supplies the direction. poll compares that result with m_in_call, and on_timer runs poll and
 * then re-arms the timer. The remaining static helpers do three jobs: they register the
 * launch-on-call notification, look up a caller's contact card, and dial.
 */
#include "notes/CallMonitorImpl.h"

#include "core/Clock.h"
#include "core/LaunchNotification.h"
#include "core/Log.h"
#include "core/Path.h"
#include "core/Registry.h"
#include "platform/ContactStore.h"
#include "platform/PhoneNetwork.h"

namespace notes {

namespace {

constexpr uint32_t call_connected = 0x100;
constexpr uint32_t media_interactive_voice = 4;
constexpr uint32_t media_automated_voice = 8;
constexpr uint32_t origin_outbound = 1;
constexpr uint32_t origin_internal = 2;
constexpr uint32_t origin_external = 4;
constexpr uint32_t origin_inbound = 128;
// The line hands out names and numbers in buffers of 256 UTF-16 units.
constexpr size_t line_text_max = 255;

// Text longer than 255 units keeps its first 255. For example, a 300-unit name becomes its first
// 255 units. Shorter text passes unchanged, because substr stops at the end of the string.
String bounded(const std::u16string& text) { return text.substr(0, line_text_max); }

}

CallMonitorImpl::CallMonitorImpl(CallListener* listener)
    : m_listener(listener)
{
    // The first poll runs one period after construction, not during it.
    m_timer.start(poll_period);
}

bool CallMonitorImpl::in_call()
{
    // The reads short-circuit. If "Active Call Count" cannot be read or is 0, "Status" is never
    // read, and the result is false.
    uint32_t count = 0, status = 0;
    return os::reg_read_dword(phone_key, u"Active Call Count", count) && count != 0
        && os::reg_read_dword(phone_key, u"Status", status) && (status & status_talking) != 0;
}

// The connected call on the cellular line: direction 0 unless it is a
// connected voice call of known origin.
int32_t CallMonitorImpl::line_call(String& name, String& number)
{
    auto call = platform::PhoneNetwork::current_line_call();
    // No call, or a call in any state other than connected, gives direction_none.
    if (!call || call->state != call_connected)
        return direction_none;
    // Only the two voice media modes count, so any other mode gives direction_none.
    if (call->media_mode != media_interactive_voice && call->media_mode != media_automated_voice)
        return direction_none;
    // The switch matches exact values, not bits. For example, an origin of 129 (outbound |
    // inbound) matches no case and falls to default.
    switch (call->origin) {
    case origin_outbound:
        name = bounded(call->called_name);
        number = bounded(call->called_number);
        return direction_outgoing;
    case origin_internal:
    case origin_external:
    case origin_inbound:
        name = bounded(call->caller_name);
        number = bounded(call->caller_number);
        return direction_incoming;
    default:
        return direction_none;
    }
}

int32_t CallMonitorImpl::current_call(String& name, String& number)
{
    if (!in_call())
        return direction_none;
    // The registry text comes first. The line's name and number fill in only the parts that are
    // still empty.
    os::reg_read_string(phone_key, u"Caller Number", number);
    os::reg_read_string(phone_key, u"Caller Name", name);
    String line_name, line_number;
    int32_t direction = line_call(line_name, line_number);
    os::get_log() << "TAPI ret=" << direction << "\n";
    if (name.empty() && !line_name.empty())
        name = line_name;
    if (number.empty() && !line_number.empty())
        number = line_number;
    // in_call is already true here, so a connected call whose line direction is unknown still
    // counts as a call, with direction 3 instead of 0.
    return direction == direction_none ? direction_unknown : direction;
}

void CallMonitorImpl::poll()
{
    // Without a listener, m_in_call never changes.
    if (!m_listener)
        return;
    String name, number;
    int32_t direction = current_call(name, number);
    bool now = direction > direction_none;
    // An unchanged state returns early, so the listener hears once per transition and not on every
    // poll.
    if (now == m_in_call)
        return;
    m_in_call = now;
    os::get_log() << "CallMonitorImpl call=" << (now ? "true" : "false") << " " << os::tick_count() << "\n";
    if (now)
        m_listener->on_call_start(name, number, direction);
    else
        m_listener->on_call_stop();
}

void CallMonitorImpl::on_timer(ActiveTimer& timer)
{
    poll();
    // The timer is re-armed after poll returns, so the time a poll takes adds to the interval
    // between polls.
    timer.start(poll_period);
}

String CallMonitorImpl::notification_command()
{
    String command(1, u'"');
    command += os::expand_path(u"%app_full_name%");
    command += u"\" call";
    return command;
}

bool CallMonitorImpl::set_call_notification(bool on)
{
    String name(notification_name);
    if (on) {
        auto command = notification_command();
        os::get_log() << "set_app_notification " << name << " " << command << "\n";
        os::get_log() << "set_app_notification fun good\n";
        uint32_t result = os::registry_notify_app(phone_key, u"Status", name, command, status_talking, status_talking);
        os::get_log() << "set_app_notification result=" << result << "\n";
        // Registering twice counts as success because of the already-registered result.
        return result == 0 || result == os::notify_already_registered;
    }
    os::get_log() << "stop_app_notification " << name << "\n";
    os::get_log() << "stop_app_notification fun good\n";
    uint32_t result = os::registry_stop_notification(name);
    os::get_log() << "stop_app_notification result=" << result << "\n";
    // Stopping returns true whatever the result was.
    return true;
}

std::optional<Contact> CallMonitorImpl::find_contact_by_number(StringView number)
{
    // An empty number skips the lookup and takes the same nullopt path as a failed lookup.
    auto card = number.empty() ? std::nullopt : platform::ContactStore::find_matching_contact(number);
    if (!card) {
        os::get_log() << "find_contact_by_phone: bad result\n";
        return std::nullopt;
    }
    return Contact { card->name, os::SharedBuffer(card->photo.data(), card->photo.size()) };
}

bool CallMonitorImpl::make_call(StringView number)
{
    return platform::PhoneNetwork::dial(String(number), u"");
}

}
