// Where the formatting engine hands its characters.
#pragma once

#include <string>

#include "common/i18n/Unicode.h"
#include "common/string/api/BasicTypes.h"

typedef void (*FormatPutCharT)(void* closure, UCS4T c);

// Either a caller's function, called once per character in order, or UTF-8
// bytes appended to a string (the engine's own road to a new body).
class FormatSinkC {
public:
    FormatSinkC(FormatPutCharT putc, void* closure) : m_putc(putc), m_closure(closure) {}
    explicit FormatSinkC(std::string& out) : m_out(&out) {}

    void put(UCS4T c) {
        if (m_out == nullptr) {
            m_putc(m_closure, c);
        } else if (c < 0x80) {
            m_out->push_back(static_cast<char>(c));
        } else {
            UTF8T buf[6];
            UTF8T* end = buf;
            UTF8Put(end, c);
            m_out->append(reinterpret_cast<const char*>(buf), static_cast<size_t>(end - buf));
        }
    }

    // n bytes below 0x80.
    void putAscii(const char* text, size_t n) {
        if (m_out != nullptr) {
            m_out->append(text, n);
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            m_putc(m_closure, static_cast<UTF8T>(text[i]));
        }
    }

    void putRepeated(UCS4T c, size_t n) {
        if (m_out != nullptr && c < 0x80) {
            m_out->append(n, static_cast<char>(c));
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            put(c);
        }
    }

private:
    FormatPutCharT m_putc = nullptr;
    void* m_closure = nullptr;
    std::string* m_out = nullptr;
};
