/*
 * Writes text and ANSI cursor sequences to a stream chosen at construction, while keeping its own
 * idea of where the cursor stands. Plain and formatted text both pass through Write, which
 * advances that position; the cursor sequences bypass it, so their bytes do not count as columns.
 * Positions are zero-based and become one-based just before they are sent.
 */
#include "ngtlib/ngt_UnxConsoleOutputC.h"

#include <cstdarg>

namespace {

FILE* s_hStream = nullptr;

}  // namespace

ngt_UnxConsoleOutputC::ngt_UnxConsoleOutputC()
    : m_hStdout(s_hStream != nullptr ? s_hStream : stdout),
      m_BufferP(new char[4000]),
      m_BufSize(4000),
      m_CursorPos{0, 0} {
    m_BufferP[0] = '\0';
}

ngt_UnxConsoleOutputC::~ngt_UnxConsoleOutputC() {
    delete[] m_BufferP;
}

void ngt_UnxConsoleOutputC::SetStream(FILE* p_hStream) {
    s_hStream = p_hStream;
}

void ngt_UnxConsoleOutputC::Output(const JexStringC& p_sText) {
    Write(p_sText.c_str(), p_sText.length());
}

void ngt_UnxConsoleOutputC::Write(const char* p_sBytes, int p_nLength) {
    std::fwrite(p_sBytes, 1, static_cast<size_t>(p_nLength), m_hStdout);
    for (int i = 0; i < p_nLength; ++i) {
        ++m_CursorPos.x;
        if (p_sBytes[i] == '\n') {
            m_CursorPos.x = 0;
            ++m_CursorPos.y;
        }
    }
}

void ngt_UnxConsoleOutputC::OutputVA(const char* p_sFormat, ...) {
    va_list args;
    va_start(args, p_sFormat);
    int written = std::vsnprintf(m_BufferP, static_cast<size_t>(m_BufSize), p_sFormat, args);
    va_end(args);
    // vsnprintf returns the length the whole text would need, not what fitted: 5000 for a
    // 5000-byte result, of which the buffer holds 3999.
    if (written < 0) {
        written = 0;
    } else if (written > m_BufSize - 1) {
        written = m_BufSize - 1;
    }
    // The formatted length, so that a NUL character ("%c" of 0) is written too.
    Write(m_BufferP, written);
}

void ngt_UnxConsoleOutputC::WriteCursorSequence(int p_nRow, int p_nColumn) {
    std::fprintf(m_hStdout, "\033[%d;%dH", p_nRow, p_nColumn);
}

void ngt_UnxConsoleOutputC::SetCursorPosition(const PositionT& p_oPos) {
    m_CursorPos = p_oPos;
    WriteCursorSequence(p_oPos.y + 1, p_oPos.x + 1);
}

void ngt_UnxConsoleOutputC::ClearRect(const PositionT& p_oTopLeft, const PositionT& p_oBottomRight) {
    // The bottom-right corner is exclusive: {0,9} to {80,25} blanks rows 9 to 24, columns 0 to 79.
    for (int row = p_oTopLeft.y; row < p_oBottomRight.y; ++row) {
        WriteCursorSequence(row + 1, p_oTopLeft.x + 1);
        for (int column = p_oTopLeft.x; column < p_oBottomRight.x; ++column) {
            std::fputc(' ', m_hStdout);
        }
    }
    SetCursorPosition(p_oTopLeft);
}
