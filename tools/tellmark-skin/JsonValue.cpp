/*
 * Parses JSON text by recursive descent into JsonValue trees, recording on each value the line
 * where it starts. A Parser keeps a cursor and a line counter over a borrowed string. value
 * dispatches on the next non-space character to object, array, string, literal or number, and
 * string decodes escapes into UTF-16. Any error throws a local Failure with a message and the
 * current line, which parse_json turns into JsonParse's error fields.
 */
#include "tools/tellmark-skin/JsonValue.h"

#include <cmath>
#include <cstdlib>

namespace tool {

// Linear search in source order; when a key is repeated, the first member with that name wins.
const JsonValue* JsonValue::member(StringView key) const
{
    for (auto& [name, value] : members)
        if (name == key)
            return &value;
    return nullptr;
}

namespace {

struct Failure {
    std::string message;
    int line;
};

class Parser {
public:
    // Only a reference to the source is kept, so it must outlive the parser; parse_json keeps it
    // alive for the whole call.
    explicit Parser(const std::string& s) : m_s(s) { }

    JsonValue document()
    {
        // After the top-level value only whitespace may remain, so "1 2" fails.
        JsonValue v = value(0);
        skip_space();
        if (m_at < m_s.size())
            fail("text after the end of the document");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& message) { throw Failure { message, m_line }; }

    void skip_space()
    {
        // Lines are counted only here, between tokens; strings reject raw line breaks, so none go
        // uncounted.
        while (m_at < m_s.size()) {
            char c = m_s[m_at];
            if (c == '\n')
                ++m_line;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                break;
            ++m_at;
        }
    }

    char peek()
    {
        skip_space();
        return m_at < m_s.size() ? m_s[m_at] : '\0';
    }

    void expect(char c)
    {
        if (peek() != c)
            fail(std::string("expected '") + c + "'");
        ++m_at;
    }

    JsonValue value(int depth)
    {
        // Bounds recursion on deeply nested arrays and objects; the top level is depth 0.
        if (depth > 200)
            fail("nested too deeply");
        JsonValue v;
        char c = peek();
        // Taken after peek skipped whitespace, so it is the line of the value's first character.
        v.line = m_line;
        if (c == '{') {
            v.kind = JsonValue::Kind::object;
            ++m_at;
            if (peek() == '}') {
                ++m_at;
                return v;
            }
            for (;;) {
                if (peek() != '"')
                    fail("expected a member name");
                String key = string();
                expect(':');
                v.members.push_back({ std::move(key), value(depth + 1) });
                if (peek() == ',') {
                    ++m_at;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = JsonValue::Kind::array;
            ++m_at;
            if (peek() == ']') {
                ++m_at;
                return v;
            }
            for (;;) {
                v.items.push_back(value(depth + 1));
                if (peek() == ',') {
                    ++m_at;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = JsonValue::Kind::string;
            v.text = string();
            return v;
        }
        if (word("true")) {
            v.kind = JsonValue::Kind::boolean;
            v.boolean = true;
            return v;
        }
        if (word("false")) {
            v.kind = JsonValue::Kind::boolean;
            return v;
        }
        if (word("null"))
            return v;
        // The number is the longest run of sign, digit, dot and exponent characters, parsed whole
        // by strtod; anything strtod leaves unread, as in "1-2", is an error.
        if (c == '-' || (c >= '0' && c <= '9')) {
            size_t start = m_at;
            while (m_at < m_s.size() && std::string("+-0123456789.eE").find(m_s[m_at]) != std::string::npos)
                ++m_at;
            std::string digits = m_s.substr(start, m_at - start);
            char* end = nullptr;
            v.kind = JsonValue::Kind::number;
            v.number = std::strtod(digits.c_str(), &end);
            if (!end || *end != '\0')
                fail("malformed number " + digits);
            // integral holds only for whole numbers below 9e15 in magnitude, where the int64
            // conversion is exact: 3.0 gives integer 3, while 2.5 or 1e20 leave integral false and
            // integer 0.
            v.integral = std::floor(v.number) == v.number && std::fabs(v.number) < 9.0e15;
            v.integer = v.integral ? static_cast<int64_t>(v.number) : 0;
            return v;
        }
        fail(c ? std::string("unexpected '") + c + "'" : "unexpected end of the document");
    }

    bool word(const char* w)
    {
        std::string s(w);
        if (m_s.compare(m_at, s.size(), s) == 0) {
            m_at += s.size();
            return true;
        }
        return false;
    }

    String string()
    {
        ++m_at; // opening quote
        std::string utf8;
        String out;
        auto flush = [&] {
            out += text::from_utf8(utf8);
            utf8.clear();
        };
        while (m_at < m_s.size()) {
            char c = m_s[m_at++];
            if (c == '"') {
                flush();
                return out;
            }
            if (c == '\n')
                fail("line break inside a string");
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            if (m_at >= m_s.size())
                break;
            char e = m_s[m_at++];
            switch (e) {
            case 'n': utf8 += '\n'; break;
            case 't': utf8 += '\t'; break;
            case 'r': utf8 += '\r'; break;
            case 'b': utf8 += '\b'; break;
            case 'f': utf8 += '\f'; break;
            case '/': utf8 += '/'; break;
            case '\\': utf8 += '\\'; break;
            case '"': utf8 += '"'; break;
            case 'u': {
                if (m_at + 4 > m_s.size())
                    fail("cut \\u escape");
                char* end = nullptr;
                std::string hex = m_s.substr(m_at, 4);
                // All four characters must be hex; each escape adds one UTF-16 unit, so a
                // surrogate pair written as two escapes becomes two units in order.
                long unit = std::strtol(hex.c_str(), &end, 16);
                if (!end || *end != '\0')
                    fail("malformed \\u escape");
                m_at += 4;
                flush();
                out += static_cast<char16_t>(unit);
                break;
            }
            default:
                fail(std::string("unknown escape \\") + e);
            }
        }
        fail("string not closed");
    }

    const std::string& m_s;
    size_t m_at { 0 };
    int m_line { 1 };
};

}

// On failure value stays a default null JsonValue, and error_line is the line the parser had
// reached.
JsonParse parse_json(const std::string& source)
{
    JsonParse result;
    try {
        result.value = Parser(source).document();
    } catch (const Failure& failure) {
        result.error = failure.message;
        result.error_line = failure.line;
    }
    return result;
}

}
