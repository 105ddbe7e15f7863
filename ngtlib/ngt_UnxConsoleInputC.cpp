/*
 * Reads keys and lines from one stream, chosen when the object is made, through a single reader
 * that both public calls share. Once that reader meets the end or an error it sets the
 * end-of-input flag, and while the flag is set reads answer EOF without touching the stream. A
 * line is returned in the object's own buffer, which the next GetLine overwrites.
 */
#include "ngtlib/ngt_UnxConsoleInputC.h"

#include <cerrno>
#include <cstring>

namespace {

FILE* s_hStream = nullptr;

}  // namespace

ngt_UnxConsoleInputC::ngt_UnxConsoleInputC()
    : m_hStdin(s_hStream != nullptr ? s_hStream : stdin), m_BufferP(new char[4000]), m_BufSize(4000) {
    m_BufferP[0] = '\0';
}

ngt_UnxConsoleInputC::~ngt_UnxConsoleInputC() {
    explicit_bzero(m_BufferP, static_cast<size_t>(m_BufSize));
    delete[] m_BufferP;
}

void ngt_UnxConsoleInputC::SetStream(FILE* p_hStream) {
    s_hStream = p_hStream;
    SetEndOfInput(0);
}

void ngt_UnxConsoleInputC::Flush() {
    std::fflush(m_hStdin);
}

int ngt_UnxConsoleInputC::ReadChar() {
    if (AtEndOfInput()) {
        return EOF;
    }
    for (;;) {
        // Cleared so that an EINTR left by an earlier call cannot be taken for this read's.
        errno = 0;
        const int key = std::getc(m_hStdin);
        if (key != EOF) {
            return key;
        }
        if (std::ferror(m_hStdin) && errno == EINTR) {
            std::clearerr(m_hStdin);
            continue;
        }
        SetEndOfInput(1);
        return EOF;
    }
}

int ngt_UnxConsoleInputC::GetChar() {
    Flush();
    return ReadChar();
}

char* ngt_UnxConsoleInputC::GetLine() {
    Flush();
    int length = 0;
    while (length < m_BufSize - 1) {
        const int key = ReadChar();
        if (key == EOF || key == '\n') {
            break;
        }
        m_BufferP[length++] = static_cast<char>(key);
    }
    // Reached at end of input and on a full buffer as well, so a last CR goes there too.
    if (length > 0 && m_BufferP[length - 1] == '\r') {
        --length;
    }
    m_BufferP[length] = '\0';
    return m_BufferP;
}
