// The phone network as the program sees it on this machine: the phone state
// values the phone's shell keeps under "System\State\Phone", the connected
// call as the telephony line reports it (kept under a key of its own), and the
// speakerphone flag under "System\State\Hardware". tellmark-phone drives it
// from the shell (ring, dial, answer, hang up); the program only reads it,
// except when it places a call.
//
//   idle --ring/dial--> alerting --answer--> connected --hangup--> idle
//   alerting --hangup--> idle
// Each step is a few registry writes; "Status" is written last, so a program
// started by a change of "Status" finds the caller and the line already set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The first call on the "Cellular Line", in the line interface's terms.
struct LineCall {
    uint32_t state { 0 };      // call state bits; 0x100 connected
    uint32_t media_mode { 0 }; // 4 interactive voice, 8 automated voice
    uint32_t origin { 0 };     // 1 outbound, 2 internal, 4 external, 0x80 inbound
    std::u16string caller_name;
    std::u16string caller_number;
    std::u16string called_name;
    std::u16string called_number;
};

class PhoneNetwork {
public:
    static constexpr char state_key[] = "HKEY_LOCAL_MACHINE\\System\\State\\Phone";
    static constexpr char hardware_key[] = "HKEY_LOCAL_MACHINE\\System\\State\\Hardware";
    static constexpr char line_key[] = "HKEY_LOCAL_MACHINE\\Comm\\Cellular Line\\Call";
    static constexpr char line_name[] = "Cellular Line";

    static constexpr uint32_t status_incoming = 0x00010000;
    static constexpr uint32_t status_calling = 0x00020000;
    static constexpr uint32_t status_talking = 0x20000000;

    static constexpr uint32_t call_idle = 0x1;
    static constexpr uint32_t call_offering = 0x2;
    static constexpr uint32_t call_dialing = 0x10;
    static constexpr uint32_t call_connected = 0x100;

    static constexpr uint32_t origin_outbound = 0x1;
    static constexpr uint32_t origin_inbound = 0x80;
    static constexpr uint32_t media_interactive_voice = 0x4;

    // An incoming call rings; false when a call is already under way or the
    // registry cannot be written.
    static bool ring(const std::u16string& number, const std::u16string& name);
    // An outgoing call is dialled; false as for ring.
    static bool dial(const std::u16string& number, const std::u16string& name);
    // The ringing or dialled call connects; false when there is none.
    static bool answer();
    // Ends any call; true also when there was none.
    static bool hangup();
    // The speakerphone hook switch of the phone device: speaker mode (on) or
    // on-hook (off); recorded as "Speaker" under "System\State\Hardware".
    static bool set_speaker(bool on);
    // The phone devices the telephony interface offers (one: the handset);
    // false when the interface is unavailable.
    static bool phone_device_count(uint32_t& count);

    // The line's first call, or nothing when the line holds none.
    static std::optional<LineCall> current_line_call();
    // One line per state value, for the shell.
    static std::string describe();
};

}
