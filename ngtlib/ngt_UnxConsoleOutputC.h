// The console screen on standard output: ANSI cursor sequences, 80 by 25
// whatever the real terminal, a cursor tracked from what is written (no
// wrap at column 80). Output is not flushed: a line-buffered standard output
// is flushed by the standard I/O library before input is awaited.
#pragma once

#include <cstdio>

#include "ngtlib/ngt_ConsoleOutputC.h"

class ngt_UnxConsoleOutputC : public ngt_ConsoleOutputC {
public:
    ngt_UnxConsoleOutputC();
    ~ngt_UnxConsoleOutputC() override;

    // Writes the bytes and moves the tracked cursor: one column per byte, a
    // newline to column 0 of the next row.
    void Output(const JexStringC& p_sText) override;
    // Formats into the 4000-byte buffer (longer results are cut to 3999
    // bytes), then Output.
    void OutputVA(const char* p_sFormat, ...) override __attribute__((format(printf, 2, 3)));
    void SetCursorPosition(const PositionT& p_oPos) override;
    void SetCursorVisible(BooleanT) override {}
    // Blanks each row with the cursor sequence and blanks written straight
    // to the stream (the tracked cursor stays), then places the cursor at
    // the top-left corner.
    void ClearRect(const PositionT& p_oTopLeft, const PositionT& p_oBottomRight) override;
    PositionT GetDimension() const override { return PositionT{80, 25}; }
    PositionT GetCursorPosition() const override { return m_CursorPos; }
    void Beep() const override {}

    // The stream the instances made from now on write to; null for the
    // process's standard output. Not owned. For tests and the fuzz target.
    static void SetStream(FILE* p_hStream);

    FILE* m_hStdout;
    char* m_BufferP;
    int m_BufSize;
    PositionT m_CursorPos;

private:
    void WriteCursorSequence(int p_nRow, int p_nColumn);
    void Write(const char* p_sBytes, int p_nLength);
};
