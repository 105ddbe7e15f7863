// The console keyboard on standard input. On a terminal in its normal line
// mode keys arrive once the user ends the line; typed-ahead keys are kept
// (Flush never discards what was typed).
#pragma once

#include <cstdio>

#include "ngtlib/ngt_ConsoleInputC.h"

class ngt_UnxConsoleInputC : public ngt_ConsoleInputC {
public:
    ngt_UnxConsoleInputC();
    // Wipes the line buffer: it may have held a secret.
    ~ngt_UnxConsoleInputC() override;

    // fflush of the input stream, which keeps the characters already typed.
    void Flush() override;
    // A read interrupted by a signal is retried, so an interrupt is never
    // taken for the end of input; a read error ends input like end of file.
    int GetChar() override;
    // At most 3999 bytes; the rest of a longer line stays for the next read.
    // The line end (LF, or CR LF) is dropped.
    char* GetLine() override;
    // The terminal echoes keys itself in line mode: nothing changes here.
    void SetEcho(BooleanT) override {}

    // The stream the instances made from now on read; null for the
    // process's standard input. Not owned. End of input is forgotten. For
    // tests and the fuzz target.
    static void SetStream(FILE* p_hStream);

    FILE* m_hStdin;
    char* m_BufferP;
    int m_BufSize;

private:
    int ReadChar();
};
