/*
 * Matches typed phone digits against a list of emergency numbers and hands the first number the
 * digits end with to the Caller. The list comes from the registry and falls back to
 * default_numbers when the value is missing or yields no valid entry.
 */
#include "core/EmergencyDialer.h"

#include "core/Log.h"
#include "core/Registry.h"

namespace {

// Longer input is never an emergency number; the oldest digits go first.
constexpr size_t max_typed = 32;

}

EmergencyDialer::EmergencyDialer(Caller caller)
    : m_caller(std::move(caller))
{
    // The defaults stay in place until read_numbers() replaces them.
    set_numbers(default_numbers);
}

void EmergencyDialer::read_numbers()
{
    String list;
    if (!os::reg_read_string(numbers_key, numbers_value, list))
        list = default_numbers;
    set_numbers(list);
    if (m_numbers.empty())
        set_numbers(default_numbers);
}

void EmergencyDialer::set_numbers(StringView list)
{
    m_numbers.clear();
    size_t start = 0;
    // Using <= also examines the empty item after a trailing comma, which is then dropped.
    while (start <= list.size()) {
        size_t end = list.find(u',', start);
        if (end == StringView::npos)
            end = list.size();
        StringView item = list.substr(start, end - start);
        while (!item.empty() && item.front() == u' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == u' ')
            item.remove_suffix(1);
        // Only items of 1 to max_typed characters, all ASCII digits, are kept: " 112, x9, 911 "
        // keeps 112 and 911.
        bool digits = !item.empty() && item.size() <= max_typed;
        for (char16_t c : item)
            digits = digits && c >= u'0' && c <= u'9';
        if (digits)
            m_numbers.emplace_back(item);
        start = end + 1;
    }
}

bool EmergencyDialer::key_pressed(skin::KeyCode key)
{
    auto code = static_cast<int>(key);
    if (code >= static_cast<int>(skin::KeyCode::Digit0) && code <= static_cast<int>(skin::KeyCode::Digit9)) {
        m_typed += static_cast<char16_t>(u'0' + (code - static_cast<int>(skin::KeyCode::Digit0)));
        // Only the last max_typed digits are kept, which suffices since no stored number is
        // longer.
        if (m_typed.size() > max_typed)
            m_typed.erase(0, m_typed.size() - max_typed);
        return false;
    }
    if (key != skin::KeyCode::CallMake) {
        m_typed.clear();
        return false;
    }
    os::get_log() << "try call " << m_typed << "\n";
    for (const String& number : m_numbers) {
        // A suffix match: typed 0112 matches 112. The digits stay when nothing matches, and the
        // Caller's result is ignored.
        if (m_typed.size() >= number.size() && m_typed.compare(m_typed.size() - number.size(), number.size(), number) == 0) {
            m_typed.clear();
            os::get_log() << "emergency call " << number << "\n";
            m_caller(number);
            return true;
        }
    }
    return false;
}
