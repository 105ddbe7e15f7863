#include "Packaging/pkglib/LineOutputStreamC.h"

LineOutputStreamC::LineOutputStreamC(const char* encoding)
    : m_Encoding(encoding), m_AfterCR(false) {}

LineOutputStreamC::~LineOutputStreamC() { (void)LineOutputStreamC::close(); }

ErrorT LineOutputStreamC::close() { return 0; }

ErrorT LineOutputStreamC::write(const U8BitT* buf, FileXferT n) {
    if (n <= 0 || buf == nullptr) {
        return n < 0 ? c_errBadArgument : 0;
    }
    const char* bytes = reinterpret_cast<const char*>(buf);
    const size_t count = static_cast<size_t>(n);
    size_t i = 0;
    // An LF right after a CR that ended the previous write completes that
    // terminator.
    if (m_AfterCR && bytes[0] == '\n') {
        i = 1;
    }
    m_AfterCR = false;
    size_t cut = i;
    for (; i < count; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            continue;
        }
        m_Pending.append(bytes + cut, i - cut);
        if (c == '\r') {
            if (i + 1 < count && bytes[i + 1] == '\n') {
                ++i;
            } else if (i + 1 == count) {
                m_AfterCR = true;
            }
        }
        cut = i + 1;
        m_Line = StringC(m_Pending.data(), m_Pending.size(), m_Encoding);
        m_Pending.clear();
        const ErrorT result = writeLine(m_Line);
        if (result != 0) {
            m_Pending.append(bytes + cut, count - cut);
            if (cut < count) {
                m_AfterCR = false;
            }
            return result;
        }
    }
    m_Pending.append(bytes + cut, count - cut);
    return 0;
}
