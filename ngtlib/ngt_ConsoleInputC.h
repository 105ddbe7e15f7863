// The console keyboard: characters and lines from standard input, and the
// line editor. One instance at a time and no holder count: Release destroys
// it whoever else obtained it, so every terminal operation obtains and
// releases the input within itself. Slot order: destructors, Flush,
// GetChar, GetLine, SetEcho, GetEcho.
#pragma once

#include <cstdio>

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"

class ngt_ConsoleOutputC;

// Called with each character the line editor takes into the line.
typedef void (*ngt_EchoCB)(ngt_ConsoleOutputC* p_poDisplay, int p_nChar, void* p_pClientData);

class ngt_ConsoleInputC {
public:
    ngt_ConsoleInputC();
    ngt_ConsoleInputC(const ngt_ConsoleInputC&) = delete;
    ngt_ConsoleInputC& operator=(const ngt_ConsoleInputC&) = delete;
    virtual ~ngt_ConsoleInputC() {}

    virtual void Flush() = 0;
    // The next character (0-255), or EOF once input has ended; EOF is then
    // answered at once on every later call.
    virtual int GetChar() = 0;
    // One line without its line end, in a buffer the input owns until its
    // next GetLine; an empty text when input ended before anything was read.
    virtual char* GetLine() = 0;
    virtual void SetEcho(BooleanT p_bEcho) { m_EchoOn = p_bEcho; }
    virtual BooleanT GetEcho() const { return m_EchoOn; }

    // Whether input has ended (for the readers that must then give up).
    static BooleanT AtEndOfInput();

    // The shared instance, made when there is none.
    static ngt_ConsoleInputC* Obtain();
    // p_poConsole must be the shared instance; destroys it.
    static void Release(ngt_ConsoleInputC* p_poConsole);

    // Reads a line after p_sDefault (which is not printed here): backspace
    // removes the last character, letters, digits, punctuation, blanks and
    // bytes 0x80-0xFF (so UTF-8 text stays whole) are taken and echoed
    // through p_fEcho (or printed when it is null), other keys are ignored.
    // At end of input the line holds what was taken so far.
    static JexStringC GetLineEx(ngt_ConsoleOutputC* p_poDisplay, ngt_EchoCB p_fEcho,
                                void* p_pClientData, const JexStringC& p_sDefault);

    BooleanT m_FlushInput;
    BooleanT m_EchoOn;

protected:
    // For the implementations: input has ended.
    static void SetEndOfInput(BooleanT p_bEnded);

private:
    static ngt_ConsoleInputC* m_InstanceP;
};
