/*
 * Parses vCard text in three layers. LineReader joins folded and soft-broken physical lines,
 * split() cuts each line into name, parameters and value, and parse() opens a card on BEGIN:VCARD
 * and closes it on END or at the next BEGIN. FN and TEL values go through quoted-printable
 * decoding and backslash unescaping. N is reordered into a name used only when FN gave none, and
 * PHOTO is base64-decoded under a size cap. phone_numbers_match compares numbers after dropping
 * separators and lets a "+code" form match its local rest.
 */
#include "platform/VCard.h"

#include "core/Text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace platform {

namespace {

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        // Lowercases ASCII letters only; any other byte must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

bool istarts_with(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

// One content line, split into its property name (without group), its
// parameters and its value.
struct ContentLine {
    std::string_view name;
    std::vector<std::string_view> parameters;
    // name and parameters view the storage string passed to split(), so they stay valid only until
    // the next split() call reuses it; value is its own copy.
    std::string value;
};

// Physical lines joined: folded lines (starting with a space or tab) continue
// the one before, and a quoted-printable value ending in "=" continues on the
// next line.
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : m_text(text)
    {
    }

    // Returns false once the text is used up; otherwise fills line with one logical line.
    bool next(std::string& line)
    {
        if (m_position >= m_text.size())
            return false;
        line = physical();
        // Whether "=" means a soft break is decided once, from the header of the first physical
        // line.
        bool quoted_printable = is_quoted_printable(line);
        while (m_position < m_text.size()) {
            char first = m_text[m_position];
            bool folded = first == ' ' || first == '\t';
            bool soft_break = quoted_printable && !line.empty() && line.back() == '=';
            if (!folded && !soft_break)
                break;
            if (soft_break)
                line.pop_back();
            auto more = physical();
            // A folded line loses its single leading space or tab. A soft-break line is appended
            // whole after the "=" is dropped, so "NOTE;QUOTED-PRINTABLE:ab=" followed by "cd"
            // gives "NOTE;QUOTED-PRINTABLE:abcd".
            line.append(folded ? std::string_view(more).substr(1) : std::string_view(more));
        }
        return true;
    }

private:
    std::string physical()
    {
        auto end = m_text.find('\n', m_position);
        if (end == std::string_view::npos)
            end = m_text.size();
        auto line = m_text.substr(m_position, end - m_position);
        // Without a final newline this moves one past the end; every caller tests with ">=", so
        // that reads as end of text.
        m_position = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return std::string(line);
    }

    static bool is_quoted_printable(std::string_view line)
    {
        auto colon = line.find(':');
        auto head = line.substr(0, colon);
        // Checks each parameter before the first colon, accepting both the
        // "ENCODING=QUOTED-PRINTABLE" form and the bare "QUOTED-PRINTABLE" form; with no colon the
        // whole line is searched.
        for (size_t at = head.find(';'); at != std::string_view::npos; at = head.find(';', at + 1)) {
            auto rest = head.substr(at + 1);
            if (istarts_with(rest, "ENCODING=QUOTED-PRINTABLE") || istarts_with(rest, "QUOTED-PRINTABLE"))
                return true;
        }
        return false;
    }

    std::string_view m_text;
    size_t m_position { 0 };
};

std::optional<ContentLine> split(std::string_view line, std::string& storage)
{
    // Copied so the returned views outlive the caller's line buffer, which the reader overwrites
    // for each line.
    storage.assign(line);
    std::string_view view(storage);
    auto colon = view.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    ContentLine result;
    auto head = view.substr(0, colon);
    result.value = std::string(view.substr(colon + 1));
    auto semicolon = head.find(';');
    auto name = head.substr(0, semicolon);
    // Drops a group prefix, so "item1.TEL" is read as "TEL".
    if (auto dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(dot + 1);
    result.name = name;
    while (semicolon != std::string_view::npos) {
        auto next = head.find(';', semicolon + 1);
        // "TEL;TYPE=CELL;PREF=1" gives the parameters "TYPE=CELL" and "PREF=1".
        result.parameters.push_back(head.substr(semicolon + 1, next == std::string_view::npos ? std::string_view::npos : next - semicolon - 1));
        semicolon = next;
    }
    return result;
}

bool has_parameter(const ContentLine& line, std::string_view wanted)
{
    for (auto parameter : line.parameters) {
        // A bare parameter matches by its whole text, as in "BASE64".
        if (iequals(parameter, wanted))
            return true;
        if (auto equals = parameter.find('='); equals != std::string_view::npos) {
            // "ENCODING=b", "TYPE=HOME,VOICE": any listed value counts.
            auto values = parameter.substr(equals + 1);
            size_t start = 0;
            // "TYPE=HOME,VOICE" tests "HOME" and then "VOICE", and a quoted item such as "\"b\""
            // is compared as b. The "<=" also visits an empty item after a trailing comma, which
            // never matches a non-empty wanted value.
            while (start <= values.size()) {
                auto comma = values.find(',', start);
                auto item = values.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
                if (!item.empty() && item.front() == '"' && item.size() >= 2)
                    item = item.substr(1, item.size() - 2);
                if (iequals(item, wanted))
                    return true;
                if (comma == std::string_view::npos)
                    break;
                start = comma + 1;
            }
        }
    }
    return false;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string decode_quoted_printable(std::string_view value)
{
    std::string result;
    for (size_t i = 0; i < value.size(); ++i) {
        // An "=" not followed by two hex digits is kept as it is.
        if (value[i] == '=' && i + 2 < value.size() && hex_digit(value[i + 1]) >= 0 && hex_digit(value[i + 2]) >= 0) {
            // "=41" gives 4 * 16 + 1 = 65, the byte 'A'.
            result += static_cast<char>(hex_digit(value[i + 1]) * 16 + hex_digit(value[i + 2]));
            i += 2;
        } else {
            result += value[i];
        }
    }
    return result;
}

// Backslash escapes of text values; ";" separates components when split is set.
std::vector<std::string> unescape_components(std::string_view value)
{
    // Starts with one empty component, so an empty value yields a single empty string.
    std::vector<std::string> components(1);
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            // "\n" and "\N" become a space, and any other escaped character stands for itself, so
            // "\;" stays inside its component; a lone backslash at the end is kept literally.
            components.back() += next == 'n' || next == 'N' ? ' ' : next;
        } else if (c == ';') {
            components.emplace_back();
        } else {
            components.back() += c;
        }
    }
    return components;
}

std::u16string text_value(const ContentLine& line)
{
    std::string value = has_parameter(line, "QUOTED-PRINTABLE") ? decode_quoted_printable(line.value) : line.value;
    std::string joined;
    // Components are rejoined with ";", so "a\;b;c" and "a;b;c" both come out as "a;b;c".
    for (auto& part : unescape_components(value)) {
        if (!joined.empty())
            joined += ';';
        joined += part;
    }
    return text::from_utf8(joined);
}

// "N:Family;Given;Additional;Prefix;Suffix" as "Given Family".
std::u16string structured_name(const ContentLine& line)
{
    std::string value = has_parameter(line, "QUOTED-PRINTABLE") ? decode_quoted_printable(line.value) : line.value;
    auto parts = unescape_components(value);
    std::string name;
    // Takes prefix, given, additional, family, then suffix, skipping empty parts, so
    // "N:Family;Given;;Prefix;" becomes "Prefix Given Family".
    for (size_t index : { size_t(3), size_t(1), size_t(2), size_t(0), size_t(4) }) {
        if (index >= parts.size() || parts[index].empty())
            continue;
        if (!name.empty())
            name += ' ';
        name += parts[index];
    }
    return text::from_utf8(name);
}

std::vector<uint8_t> photo_value(const ContentLine& line)
{
    std::vector<uint8_t> photo;
    std::string_view value(line.value);
    if (istarts_with(value, "data:")) {
        auto comma = value.find(',');
        // A data URI is accepted only when ";base64" comes before the comma, as in
        // "data:image/png;base64,<data>".
        if (comma == std::string_view::npos || value.substr(0, comma).find(";base64") == std::string_view::npos)
            return {};
        value = value.substr(comma + 1);
    } else if (!has_parameter(line, "BASE64") && !has_parameter(line, "b")) {
        return {}; // a link or an unknown encoding: nothing we may fetch
    }
    if (!VCardReader::decode_base64(value, VCardReader::max_photo_bytes, photo))
        photo.clear();
    return photo;
}

}

bool VCardReader::decode_base64(std::string_view text, size_t limit, std::vector<uint8_t>& out)
{
    // On a false return out may already hold the bytes decoded before the failure.
    out.clear();
    uint32_t bits = 0;
    int bit_count = 0;
    int padding = 0;
    size_t symbols = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        else if (c == '=') {
            ++padding;
            // Padding counts as a symbol so the group-of-four checks below include it.
            ++symbols;
            continue;
        } else
            return false;
        // Any symbol after an "=" is rejected, as in "QQ=A".
        if (padding > 0)
            return false; // data after the padding
        ++symbols;
        // Old high bits shift out of the unsigned word harmlessly; only the lowest bit_count bits
        // are still pending.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bit_count += 6;
        // Every 6-bit symbol can complete a byte, so four symbols give three bytes.
        if (bit_count >= 8) {
            bit_count -= 8;
            // Checked before the push, so exactly limit bytes succeed and one more fails.
            if (out.size() >= limit)
                return false;
            out.push_back(static_cast<uint8_t>(bits >> bit_count));
        }
    }
    // A single leftover symbol carries only 6 bits, so it cannot end a group.
    if (padding > 2 || symbols % 4 == 1)
        return false;
    // "QQ==" passes with one byte and unpadded "QQ" passes, but "QQ=" fails because padding must
    // complete a group of four.
    if (padding > 0 && symbols % 4 != 0)
        return false;
    return true;
}

std::vector<VCard> VCardReader::parse(std::string_view text)
{
    std::vector<VCard> cards;
    std::optional<VCard> card;
    std::u16string structured;
    LineReader reader(text);
    std::string line, storage;
    // N supplies the name only when FN is missing or empty, whichever line came first.
    auto finish = [&] {
        if (card->name.empty())
            card->name = structured;
        cards.push_back(std::move(*card));
        card.reset();
    };
    while (reader.next(line)) {
        auto content = split(line, storage);
        if (!content)
            continue;
        if (iequals(content->name, "BEGIN") && iequals(content->value, "VCARD")) {
            // A BEGIN before the previous card's END closes that card first.
            if (card)
                finish();
            card.emplace();
            // Cleared so one card's N never names the next card.
            structured.clear();
        } else if (!card) {
            // Lines outside any card are skipped.
            continue;
        } else if (iequals(content->name, "END") && iequals(content->value, "VCARD")) {
            finish();
        } else if (iequals(content->name, "FN")) {
            card->name = text_value(*content);
        } else if (iequals(content->name, "N")) {
            structured = structured_name(*content);
        } else if (iequals(content->name, "TEL")) {
            auto number = text_value(*content);
            // Strips a "tel:" URI prefix (compared case-sensitively); a bare "tel:" is kept as it
            // is because of "> 4".
            if (number.size() > 4 && text::to_utf8(number.substr(0, 4)) == "tel:")
                number = number.substr(4);
            // Empty numbers and those beyond max_numbers are dropped.
            if (!number.empty() && card->numbers.size() < max_numbers)
                card->numbers.push_back(number);
        } else if (iequals(content->name, "PHOTO")) {
            // A later PHOTO line replaces an earlier one, even with an empty result.
            card->photo = photo_value(*content);
        }
    }
    // A card still open at the end of the text is kept.
    if (card)
        finish();
    return cards;
}

namespace {

// Digits, "*", "#", letters and a leading "+"; the separators people write
// between groups are dropped.
std::u16string normalised(std::u16string_view number)
{
    std::u16string result;
    for (char16_t c : number) {
        // 0xA0 is the no-break space.
        if (c == u' ' || c == u'-' || c == u'(' || c == u')' || c == u'.' || c == u'/' || c == u'\t' || c == 0xA0)
            continue;
        // The empty result makes phone_numbers_match report no match.
        if (c == u'+' && !result.empty())
            return {}; // a "+" inside a number makes it no phone number
        result += c;
    }
    return result;
}

}

bool phone_numbers_match(std::u16string_view a, std::u16string_view b)
{
    auto first = normalised(a), second = normalised(b);
    // Empty numbers and a lone "+" never match, not even each other.
    if (first.empty() || second.empty() || first == u"+" || second == u"+")
        return false;
    if (first == second)
        return true;
    bool first_plus = first.front() == u'+', second_plus = second.front() == u'+';
    // With the same form on both sides, only the exact equality above counts.
    if (first_plus == second_plus)
        return false;
    auto& international = first_plus ? first : second;
    auto& local = first_plus ? second : first;
    // Country codes have one to three digits.
    for (size_t code = 1; code <= 3 && 1 + code < international.size(); ++code) {
        auto digits = std::u16string_view(international).substr(1, code);
        if (!std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
            break;
        if (std::u16string_view(international).substr(1 + code) == local)
            return true;
    }
    return false;
}

}
