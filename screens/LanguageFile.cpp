/*
 * Parses language-file bytes into key and text entries through a chain of steps. feed settles the
 * encoding from the first two bytes and turns bytes into 16-bit characters, put keeps the line
 * count, take drives a per-line state machine, grow bounds the line, and emit checks the finished
 * line and passes it to the sink. State carries over between feed calls, so bytes may arrive in
 * pieces of any size, and finish must follow the last feed to flush held bytes and an unterminated
 * last line.
 */
#include "screens/LanguageFile.h"

#include "core/File.h"
#include "core/Log.h"

#include <vector>

namespace screens {

namespace {

// The wide-character space class: the ASCII blanks and line ends and the
// other space characters of Unicode.
bool is_space(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
        || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_line_end(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

bool is_control(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

bool has_control(StringView text)
{
    for (auto c : text)
        if (is_control(c))
            return true;
    return false;
}

bool has_unpaired_surrogate(StringView text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = text[i];
        // A high half followed by a low half is a pair and both are stepped over; any other half,
        // such as a low half first or a high half as the last unit, is reported.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}

// Enough of a key to name it in a report without copying a hostile one whole.
String key_for_report(StringView key)
{
    constexpr size_t shown = 64;
    return key.size() <= shown ? String(key) : String(key.substr(0, shown)) + u"...";
}

}

std::string LanguageFileProblem::message() const
{
    std::string quoted = "'";
    quoted.append(text::to_utf8(key)).append("'");
    switch (kind) {
    case Kind::NonAsciiWithoutByteOrderMark:
        return "byte above 7F hex in a file without the UTF-16 byte-order mark FF FE (such files can hold ASCII only)";
    case Kind::OddByteCount:
        return "odd number of bytes in UTF-16 text: the last byte is ignored";
    case Kind::LineTooLong:
        return "line of key " + quoted + " longer than " + std::to_string(LanguageFileReader::max_line_length)
            + " characters: skipped";
    case Kind::EmptyKey:
        return "line starts with \"=\", so it has no key: skipped";
    case Kind::NoText:
        return "key " + quoted + " has neither \"=\" nor a text";
    case Kind::ControlCharacter:
        return "control character in key or text of " + quoted;
    case Kind::UnpairedSurrogate:
        return "broken UTF-16 surrogate pair in key or text of " + quoted;
    }
    return "unknown problem";
}

void LanguageFileReader::feed(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = data[i];
        switch (m_encoding) {
        case Encoding::Unknown:
            // Until two bytes have come they are held, even across feed calls, to see whether the
            // file opens with the FF FE mark.
            m_pending[m_pending_size++] = byte;
            if (m_pending_size < 2)
                break;
            m_pending_size = 0;
            if (m_pending[0] == 0xFF && m_pending[1] == 0xFE) {
                m_encoding = Encoding::Utf16;
            } else {
                m_encoding = Encoding::Bytes;
                // Without the mark the two held bytes are text, so they are fed again now that the
                // encoding is Bytes; in the UTF-16 case the mark itself is dropped.
                feed(m_pending, 2);
            }
            break;
        case Encoding::Utf16:
            m_pending[m_pending_size++] = byte;
            if (m_pending_size == 2) {
                m_pending_size = 0;
                put(static_cast<char16_t>(m_pending[0] | (m_pending[1] << 8)));
            }
            break;
        case Encoding::Bytes:
            // Only the first such byte is reported, so a file full of them yields one problem, not
            // one per byte.
            if (byte >= 0x80 && !m_reported_non_ascii) {
                m_reported_non_ascii = true;
                report(LanguageFileProblem::Kind::NonAsciiWithoutByteOrderMark);
            }
            // The byte is a signed character widened to 16 bits: 80 hex gives FF80.
            put(static_cast<char16_t>(static_cast<int8_t>(byte)));
            break;
        }
    }
}

void LanguageFileReader::finish()
{
    // A file of fewer than two bytes never settled its encoding; its held byte, if any, is read as
    // 8-bit text.
    if (m_encoding == Encoding::Unknown) {
        m_encoding = Encoding::Bytes;
        auto pending = m_pending_size;
        m_pending_size = 0;
        feed(m_pending, pending);
    } else if (m_encoding == Encoding::Utf16 && m_pending_size != 0) {
        m_pending_size = 0;
        report(LanguageFileProblem::Kind::OddByteCount);
    }
    // A last line without a line end is emitted here; a line being skipped is dropped.
    if (m_state == State::Key || m_state == State::Blanks || m_state == State::Text)
        emit();
    m_state = State::LineStart;
}

void LanguageFileReader::put(char16_t c)
{
    // take runs before the count moves, so an entry emitted at a line end carries the number of
    // the line it is on.
    take(c);
    // The line number moves on after the character that ends a line, and a
    // CR LF pair ends one line.
    if (c == u'\r') {
        ++m_line;
        m_after_cr = true;
    } else {
        if (c == u'\n' && !m_after_cr)
            ++m_line;
        m_after_cr = false;
    }
}

void LanguageFileReader::take(char16_t c)
{
    switch (m_state) {
    case State::LineStart:
        // Blank lines and leading whitespace, including the LF of a CR LF pair, are skipped here.
        if (!is_space(c))
            start_key(c);
        return;
    case State::Key:
        // After "=" the text may stay empty without a NoText report: "key=" loads key with an
        // empty text.
        if (c == u'=') {
            m_explicit_text = true;
            m_state = State::Text;
        } else if (is_line_end(c)) {
            emit();
        } else if (is_space(c)) {
            m_state = State::Blanks;
        } else {
            grow(m_key, c);
        }
        return;
    // After the key's whitespace only spaces and tabs are skipped, and any other character, "="
    // included, starts the text: "a = b" loads key "a" with text "= b".
    case State::Blanks:
        if (c == u' ' || c == u'\t')
            return;
        if (is_line_end(c)) {
            emit();
            return;
        }
        m_state = State::Text;
        grow(m_text, c);
        return;
    case State::Text:
        if (is_line_end(c))
            emit();
        else
            grow(m_text, c);
        return;
    case State::SkipLine:
        if (is_line_end(c))
            m_state = State::LineStart;
        return;
    }
}

void LanguageFileReader::start_key(char16_t c)
{
    m_key.clear();
    m_text.clear();
    m_explicit_text = false;
    if (c == u'=') {
        // An entry without a key would answer the lookup of an empty key,
        // which callers make for rows and widgets that have no text.
        report(LanguageFileProblem::Kind::EmptyKey);
        m_state = State::SkipLine;
        return;
    }
    m_key.push_back(c);
    m_state = State::Key;
}

void LanguageFileReader::grow(String& part, char16_t c)
{
    // The limit counts key and text together, so with a key of 60000 units the text can hold 5536
    // units; the next unit is reported and the line is never emitted.
    if (m_key.size() + m_text.size() < max_line_length) {
        part.push_back(c);
        return;
    }
    // The memory of the long line goes at once, not with the next line.
    report(LanguageFileProblem::Kind::LineTooLong, key_for_report(m_key));
    String().swap(m_key);
    String().swap(m_text);
    m_state = State::SkipLine;
}

void LanguageFileReader::emit()
{
    // A line has no text when it ended in Key or Blanks state without an "="; it is still loaded,
    // with an empty text.
    if (m_state != State::Text && !m_explicit_text)
        report(LanguageFileProblem::Kind::NoText, m_key);
    if (has_control(m_key) || has_control(m_text))
        report(LanguageFileProblem::Kind::ControlCharacter, key_for_report(m_key));
    if (has_unpaired_surrogate(m_key) || has_unpaired_surrogate(m_text))
        report(LanguageFileProblem::Kind::UnpairedSurrogate, key_for_report(m_key));
    m_state = State::LineStart;
    m_sink.on_entry(std::move(m_key), std::move(m_text), m_line);
    m_key.clear();
    m_text.clear();
}

void LanguageFileReader::report(LanguageFileProblem::Kind kind, String key)
{
    m_sink.on_problem({ kind, m_line, std::move(key) });
}

bool LanguageFileReader::read_file(StringView path, Sink& sink)
{
    os::File file(path, os::File::Mode::Read);
    if (!file.is_open())
        return false;
    const auto size = file.size();
    // max_file_size is 8 << 20, that is 8388608 bytes; a negative size from the file is refused as
    // well.
    if (size < 0 || size > max_file_size) {
        os::get_log() << "language file refused: " << path << " size=" << size << "\n";
        return false;
    }
    LanguageFileReader reader(sink);
    std::vector<uint8_t> buffer(64 * 1024);
    int64_t total = 0;
    for (;;) {
        auto got = file.read(buffer.data(), static_cast<int64_t>(buffer.size()));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        total += got;
        if (total > max_file_size) {
            os::get_log() << "language file refused: " << path << " grew past " << max_file_size << "\n";
            return false;
        }
        reader.feed(buffer.data(), static_cast<size_t>(got));
    }
    reader.finish();
    return true;
}

}
