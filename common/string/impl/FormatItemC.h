// The text of one text conversion of the formatting engine.
#pragma once

#include <sys/time.h>

#include <optional>

#include "common/comlib/JEXGUID.h"
#include "common/string/api/StringC.h"

// UTF-8 bytes held in a bounded local buffer or borrowed from a string: one
// that outlives the item (setString) or one the item made itself. Made in place and never copied: the
// bytes may point into the item itself.
class FormatItemC {
public:
    FormatItemC() = default;
    FormatItemC(const FormatItemC&) = delete;
    FormatItemC& operator=(const FormatItemC&) = delete;
    ~FormatItemC() { release(); }

    void setChar(UCS4T c);
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case digits.
    void setGuid(const JEXGuidT& g);
    // NUL-terminated 8-bit text: ASCII is taken as it is, anything else goes
    // through a string made in encoding, so the decoder has the last word.
    void setBytes(const char* text, const char* encoding);
    // s must outlive the item (the argument lists' strings do).
    void setString(const StringC& s);
    // The local time of tv by strftime pattern, cut to precision or extended
    // by up to six digits of the microseconds (truncated).
    void setTime(const timeval& tv, const char* pattern, int precision);
    // The system's message for err; false when it has none.
    bool setErrorText(int err);

    const UTF8T* bytes() const { return m_bytes; }
    size_t size() const { return m_size; }

    static timeval now();

    // strftime output plus the terminator.
    static constexpr size_t c_bufSize = 272;

private:
    void release();

    char m_buf[c_bufSize];
    const UTF8T* m_bytes = reinterpret_cast<const UTF8T*>("");
    size_t m_size = 0;
    std::optional<StringC> m_made;  // a string made from 8-bit text
    const StringC* m_source = nullptr;
    const UTF8T* m_borrowed = nullptr;
};
