// The clipboard the text-entry fields cut, copy and paste through.
// SystemClipboard is the desktop's (through SDL's video subsystem, which it
// keeps running while it lives); MemoryClipboard keeps the text in the
// process (tools, tests, runs without a display).
#pragma once

#include "core/Text.h"

#include <memory>

namespace platform {

class SdlVideo;

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual String text() const = 0;
    virtual void set_text(StringView text) = 0;
};

class MemoryClipboard final : public Clipboard {
public:
    String text() const override { return m_text; }
    void set_text(StringView text) override { m_text = String(text); }

private:
    String m_text;
};

class SystemClipboard final : public Clipboard {
public:
    SystemClipboard();
    ~SystemClipboard() override;
    // Empty when the desktop offers no clipboard.
    String text() const override;
    void set_text(StringView text) override;

private:
    std::shared_ptr<SdlVideo> m_video;
    MemoryClipboard m_fallback;
};

}
