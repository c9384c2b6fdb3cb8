// Reader of the dictionary file format shared by the language files (*.lng)
// and the keypad letter map (keyboard.txt).
//
// A file that starts with FF FE is UTF-16LE; any other is read one byte per
// character, each byte widened as a signed value (so only ASCII means
// anything there). Lines end with CR, LF or both. On each line, after leading
// whitespace, the key runs up to the first whitespace or "=". After "=" the
// text is the rest of the line, taken literally; after whitespace, spaces and
// tabs are skipped first. A key alone has an empty text. There are no
// comments, escapes or continuation lines.
//
// The reader takes the bytes in pieces of any size and holds no more than one
// line, so a hostile file costs memory in proportion to its longest accepted
// line, not its size. It hands every entry and every fault it noticed to a
// sink; the faults do not stop it.
#pragma once

#include "core/Text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace screens {

struct LanguageFileProblem {
    enum class Kind {
        NonAsciiWithoutByteOrderMark, // a byte from 80 hex on in a file read as 8-bit text
        OddByteCount,                 // UTF-16 text with one byte left over (dropped)
        LineTooLong,                  // the line was skipped
        EmptyKey,                     // the line starts with "=" (skipped)
        NoText,                       // a key without "=" and without text (loaded as empty)
        ControlCharacter,             // a control character in the key or text (loaded)
        UnpairedSurrogate,            // a broken UTF-16 pair in the key or text (loaded)
    };
    Kind kind;
    uint64_t line; // from 1
    String key;    // empty where the problem has no key

    // An English sentence for a translator, without the line number.
    std::string message() const;
};

class LanguageFileReader {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void on_entry(String&& key, String&& text, uint64_t line) = 0;
        virtual void on_problem(const LanguageFileProblem& problem) { (void)problem; }
    };

    // Key and text of one line together, in 16-bit units; longer lines are
    // skipped. No text of the program comes near it.
    static constexpr size_t max_line_length = 65536;
    // Larger files are refused unread: a language file is a few kilobytes.
    static constexpr int64_t max_file_size = 8 << 20;

    explicit LanguageFileReader(Sink& sink)
        : m_sink(sink)
    {
    }

    void feed(const uint8_t* data, size_t size);
    // Ends the last line; call once after the last feed.
    void finish();

    // Reads a device file in pieces into the sink. False (with nothing given
    // to the sink) when it cannot be opened or is larger than max_file_size;
    // false as well when a read fails midway (the sink then has what came before).
    static bool read_file(StringView path, Sink& sink);

private:
    enum class Encoding { Unknown, Utf16, Bytes };
    enum class State { LineStart, Key, Blanks, Text, SkipLine };

    void put(char16_t c);
    void take(char16_t c);
    void start_key(char16_t c);
    void grow(String& part, char16_t c);
    void emit();
    void report(LanguageFileProblem::Kind kind, String key = {});

    Sink& m_sink;
    Encoding m_encoding { Encoding::Unknown };
    uint8_t m_pending[2] {};
    size_t m_pending_size { 0 };
    bool m_reported_non_ascii { false };

    State m_state { State::LineStart };
    uint64_t m_line { 1 };
    bool m_after_cr { false };
    bool m_explicit_text { false };
    String m_key;
    String m_text;
};

}
