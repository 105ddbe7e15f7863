// Where the formatting engine hands its characters.
#pragma once

#include <cstring>
#include <string>

#include "common/i18n/Unicode.h"
#include "common/string/api/BasicTypes.h"

typedef void (*FormatPutCharT)(void* closure, UCS4T c);

// Growable output bytes: a local block first, the heap only for long texts.
class FormatBufferC {
public:
    FormatBufferC() = default;
    FormatBufferC(const FormatBufferC&) = delete;
    FormatBufferC& operator=(const FormatBufferC&) = delete;

    void append(const char* bytes, size_t n) {
        if (!m_spilled && m_used + n <= sizeof(m_local)) {
            // Most pieces are a few bytes: a plain loop beats a library call.
            char* to = m_local + m_used;
            if (n <= 16) {
                for (size_t i = 0; i < n; ++i) to[i] = bytes[i];
            } else {
                memcpy(to, bytes, n);
            }
            m_used += n;
            return;
        }
        spill();
        m_heap.append(bytes, n);
    }
    void push(char c) {
        if (!m_spilled && m_used < sizeof(m_local)) {
            m_local[m_used++] = c;
            return;
        }
        spill();
        m_heap.push_back(c);
    }
    void repeat(char c, size_t n) {
        if (!m_spilled && m_used + n <= sizeof(m_local)) {
            memset(m_local + m_used, c, n);
            m_used += n;
            return;
        }
        spill();
        m_heap.append(n, c);
    }
    const char* data() const { return m_spilled ? m_heap.data() : m_local; }
    size_t size() const { return m_spilled ? m_heap.size() : m_used; }

private:
    void spill() {
        if (m_spilled) return;
        m_heap.reserve(2 * sizeof(m_local));
        m_heap.assign(m_local, m_used);
        m_spilled = true;
    }

    char m_local[512];
    size_t m_used = 0;
    bool m_spilled = false;
    std::string m_heap;
};

// Either a caller's function, called once per character in order, or UTF-8
// bytes appended to a buffer (the engine's own road to a new body).
class FormatSinkC {
public:
    FormatSinkC(FormatPutCharT putc, void* closure) : m_putc(putc), m_closure(closure) {}
    explicit FormatSinkC(FormatBufferC& out) : m_out(&out) {}

    void put(UCS4T c) {
        if (m_out == nullptr) {
            m_putc(m_closure, c);
        } else if (c < 0x80) {
            m_out->push(static_cast<char>(c));
        } else {
            UTF8T buf[6];
            UTF8T* end = buf;
            UTF8Put(end, c);
            // Bounded for the compiler: a sequence is never longer than buf.
            const size_t n = static_cast<size_t>(end - buf);
            m_out->append(reinterpret_cast<const char*>(buf), n < sizeof(buf) ? n : sizeof(buf));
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

    // n bytes of valid UTF-8: copied as they are into a buffer, handed to
    // the function character by character.
    void putUTF8(const UTF8T* text, size_t n) {
        if (m_out != nullptr) {
            m_out->append(reinterpret_cast<const char*>(text), n);
            return;
        }
        const UTF8T* end = text + n;
        while (text < end) {
            m_putc(m_closure, *text < 0x80 ? *text++ : UTF8Get(text));
        }
    }

    void putRepeated(UCS4T c, size_t n) {
        if (m_out != nullptr && c < 0x80) {
            m_out->repeat(static_cast<char>(c), n);
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            put(c);
        }
    }

private:
    FormatPutCharT m_putc = nullptr;
    void* m_closure = nullptr;
    FormatBufferC* m_out = nullptr;
};
