// Lets the user dial an emergency number with the phone keys while the
// program holds the keyboard: digits collect, the Talk key places the call
// when the collected digits end with one of the emergency numbers.
//
//   key (presses only)   effect
//   digit 0..9           appended to the typed digits
//   Talk (CallMake)      logs "try call <digits>"; the first emergency number
//                        the digits end with: digits cleared, "emergency call
//                        <number>" logged, the call placed; none: nothing
//   any other key        typed digits cleared
#pragma once

#include "core/Text.h"
#include "skin/KeyCode.h"

#include <functional>
#include <vector>

class EmergencyDialer {
public:
    // Where the phone keeps its list: digits separated by commas.
    static constexpr char16_t numbers_key[] = u"HKEY_LOCAL_MACHINE\\System\\State\\Phone";
    static constexpr char16_t numbers_value[] = u"Emergency Numbers";
    static constexpr char16_t default_numbers[] = u"112,911";

    // Places the call; false when the phone refused it.
    using Caller = std::function<bool(StringView number)>;

    explicit EmergencyDialer(Caller caller);

    // Reads the list from the registry (the default list when the value is
    // missing or names no number).
    void read_numbers();
    // Keeps the digit strings of a comma-separated list; other text is dropped.
    void set_numbers(StringView list);
    const std::vector<String>& numbers() const { return m_numbers; }
    const String& typed() const { return m_typed; }

    // A first press of key; true when a number matched and the call was
    // placed (whatever the phone made of it).
    bool key_pressed(skin::KeyCode key);

private:
    Caller m_caller;
    std::vector<String> m_numbers;
    String m_typed;
};
