/*
 * Simulates a device's phone line by writing registry values through the shared RegistryStore: the
 * line's call under line_key, the call status under state_key and the speaker under hardware_key.
 * ring and dial start a call, answer connects it and hangup clears it, and each write sequence
 * ends in a flush. The && chains stop at the first failed set, so a failure can leave some values
 * written and skips the flush. Readers take a missing value, or one of the wrong type, as 0 or
 * empty.
 */
#include "platform/PhoneNetwork.h"

#include "platform/RegistryStore.h"

#include "core/Text.h"

namespace platform {

namespace {

RegistryStore& store() { return RegistryStore::instance(); }

uint32_t dword(const char* key, const char* name)
{
    auto value = store().get(key, name);
    auto number = value ? value->as_dword() : std::nullopt;
    return number.value_or(0);
}

std::u16string string(const char* key, const char* name)
{
    auto value = store().get(key, name);
    auto text = value ? value->as_string() : std::nullopt;
    return text.value_or(std::u16string());
}

// A nonzero "Active Call Count" is what makes a call under way, and ring and dial both refuse to
// start a second call.
bool call_under_way() { return dword(PhoneNetwork::state_key, "Active Call Count") != 0; }

bool start_call(const std::u16string& number, const std::u16string& name, uint32_t origin, uint32_t status)
{
    if (call_under_way())
        return false;
    auto& registry = store();
    bool inbound = origin == PhoneNetwork::origin_inbound;
    std::u16string none;
    // An inbound call fills the caller fields and an outbound call fills the called fields, with
    // the other pair emptied; the state key's caller fields get the number and name either way.
    return registry.set(PhoneNetwork::line_key, "State", RegValue::dword(inbound ? PhoneNetwork::call_offering : PhoneNetwork::call_dialing))
        && registry.set(PhoneNetwork::line_key, "Origin", RegValue::dword(origin))
        && registry.set(PhoneNetwork::line_key, "MediaMode", RegValue::dword(PhoneNetwork::media_interactive_voice))
        && registry.set(PhoneNetwork::line_key, "CallerName", RegValue::string(inbound ? name : none))
        && registry.set(PhoneNetwork::line_key, "CallerNumber", RegValue::string(inbound ? number : none))
        && registry.set(PhoneNetwork::line_key, "CalledName", RegValue::string(inbound ? none : name))
        && registry.set(PhoneNetwork::line_key, "CalledNumber", RegValue::string(inbound ? none : number))
        && registry.set(PhoneNetwork::state_key, "Caller Number", RegValue::string(number))
        && registry.set(PhoneNetwork::state_key, "Caller Name", RegValue::string(name))
        && registry.set(PhoneNetwork::state_key, "Active Call Count", RegValue::dword(1))
        && registry.set(PhoneNetwork::state_key, "Status", RegValue::dword(status))
        && registry.flush();
}

}

bool PhoneNetwork::ring(const std::u16string& number, const std::u16string& name)
{
    return start_call(number, name, origin_inbound, status_incoming);
}

bool PhoneNetwork::dial(const std::u16string& number, const std::u16string& name)
{
    return start_call(number, name, origin_outbound, status_calling);
}

bool PhoneNetwork::answer()
{
    // Refused when there is no call or the talking bit is already set; the new Status is
    // status_talking alone, which drops the incoming or calling bit.
    if (!call_under_way() || (dword(state_key, "Status") & status_talking))
        return false;
    return store().set(line_key, "State", RegValue::dword(call_connected))
        && store().set(state_key, "Status", RegValue::dword(status_talking))
        && store().flush();
}

bool PhoneNetwork::hangup()
{
    // Runs whether or not a call is under way, and leaves the line's caller and called fields as
    // they were.
    auto& registry = store();
    // "Status" first: a call that is no longer connected is what the program
    // watches for; the rest only tidies up.
    return registry.set(state_key, "Status", RegValue::dword(0))
        && registry.set(state_key, "Active Call Count", RegValue::dword(0))
        && registry.set(line_key, "State", RegValue::dword(call_idle))
        && registry.set(state_key, "Caller Number", RegValue::string(u""))
        && registry.set(state_key, "Caller Name", RegValue::string(u""))
        && registry.flush();
}

bool PhoneNetwork::set_speaker(bool on)
{
    return store().set(hardware_key, "Speaker", RegValue::dword(on ? 1 : 0)) && store().flush();
}

bool PhoneNetwork::phone_device_count(uint32_t& count)
{
    // Always one device; the result only reports whether the store is usable.
    count = 1;
    return store().is_ok();
}

std::optional<LineCall> PhoneNetwork::current_line_call()
{
    LineCall call;
    call.state = dword(line_key, "State");
    // A missing State reads as 0, so no value counts as no call.
    if (call.state == 0 || call.state == call_idle)
        return std::nullopt;
    call.media_mode = dword(line_key, "MediaMode");
    call.origin = dword(line_key, "Origin");
    call.caller_name = string(line_key, "CallerName");
    call.caller_number = string(line_key, "CallerNumber");
    call.called_name = string(line_key, "CalledName");
    call.called_number = string(line_key, "CalledNumber");
    return call;
}

std::string PhoneNetwork::describe()
{
    auto status = dword(state_key, "Status");
    // Talking is checked before incoming, so an answered inbound call reads "connected"; a call
    // with neither bit set is "dialling".
    std::string state = !call_under_way()  ? "idle"
        : (status & status_talking)         ? "connected"
        : (status & status_incoming)        ? "ringing"
                                            : "dialling";
    return "state " + state + "\n"
        + "Active Call Count " + std::to_string(dword(state_key, "Active Call Count")) + "\n"
        + "Status " + std::to_string(status) + "\n"
        + "Caller Number " + text::to_utf8(string(state_key, "Caller Number")) + "\n"
        + "Caller Name " + text::to_utf8(string(state_key, "Caller Name")) + "\n"
        + "Speaker " + std::to_string(dword(hardware_key, "Speaker")) + "\n";
}

}
