#include "common/string/impl/FormatItemC.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/cmnlib/CmnSys.h"
#include "common/i18n/Unicode.h"

namespace {

// strerror_r comes in two shapes (XSI returns int, GNU a pointer).
[[maybe_unused]] const char* errorTextOf(int rc, const char* buf) { return rc == 0 ? buf : nullptr; }
[[maybe_unused]] const char* errorTextOf(const char* text, const char*) { return text; }

const int c_fractionDigits = 6;

}  // namespace

void FormatItemC::release() {
    if (m_borrowed != nullptr) {
        m_source->utf8Release(m_borrowed);
        m_borrowed = nullptr;
    }
}

void FormatItemC::setChar(UCS4T c) {
    UTF8T* end = reinterpret_cast<UTF8T*>(m_buf);
    UTF8Put(end, c);
    m_bytes = reinterpret_cast<const UTF8T*>(m_buf);
    m_size = static_cast<size_t>(end - m_bytes);
}

void FormatItemC::setGuid(const JEXGuidT& g) {
    const int n = JexGuidText(g, m_buf, sizeof(m_buf));
    m_bytes = reinterpret_cast<const UTF8T*>(m_buf);
    m_size = n > 0 ? static_cast<size_t>(n) : 0;
}

void FormatItemC::setBytes(const char* text, const char* encoding) {
    size_t n = 0;
    bool ascii = true;
    for (; text[n] != 0; ++n) {
        if (static_cast<unsigned char>(text[n]) >= 0x80) ascii = false;
    }
    if (ascii) {
        m_bytes = reinterpret_cast<const UTF8T*>(text);
        m_size = n;
        return;
    }
    release();
    m_made.emplace(text, encoding);
    setString(*m_made);
}

void FormatItemC::setString(const StringC& s) {
    release();
    m_source = &s;
    m_borrowed = s.utf8();
    m_bytes = m_borrowed;
    m_size = s.utf8Bytes();
}

void FormatItemC::setTime(const timeval& tv, const char* pattern, int precision) {
    const size_t wanted = precision > 0 ? static_cast<size_t>(precision) : 0;
    struct tm local;
    const time_t seconds = tv.tv_sec;
    size_t len = 0;
    if (localtime_r(&seconds, &local) != nullptr) {
        len = strftime(m_buf, sizeof(m_buf), pattern, &local);
    }
    if (len < wanted) {
        char fraction[16];
        long usec = static_cast<long>(tv.tv_usec) % 1000000;
        if (usec < 0) usec = -usec;
        snprintf(fraction, sizeof(fraction), "%06ld", usec);
        size_t k = wanted - len;
        if (k > c_fractionDigits) k = c_fractionDigits;
        if (len + k < sizeof(m_buf)) {
            memcpy(m_buf + len, fraction, k);
            len += k;
        }
    } else {
        len = wanted;
    }
    m_bytes = reinterpret_cast<const UTF8T*>(m_buf);
    m_size = len;
}

bool FormatItemC::setErrorText(int err) {
    const char* text = errorTextOf(strerror_r(err, m_buf, sizeof(m_buf)), m_buf);
    if (text == nullptr || *text == 0) return false;
    if (text == m_buf) {
        m_buf[sizeof(m_buf) - 1] = 0;
    }
    setBytes(text, StringC::CC_SYS8);
    return true;
}

timeval FormatItemC::now() {
    timeval tv = {0, 0};
    GetTimeOfDay(&tv);
    return tv;
}
