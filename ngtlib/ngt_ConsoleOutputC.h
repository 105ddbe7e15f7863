// The console screen: a fixed 80 by 25 character display with a tracked
// cursor. One shared instance at a time, counted by its holders: the
// terminal interactions obtain it at the start of an operation and release
// it before they return. Slot order: destructors, Output, OutputVA,
// SetCursorPosition, SetCursorVisible, ClearRect, Clear, GetDimension,
// GetCursorPosition, SetEchoCharacter, GetEchoCharacter, Beep.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"
#include "ngtlib/ngt_Position.h"

class ngt_ConsoleOutputC {
public:
    ngt_ConsoleOutputC();
    ngt_ConsoleOutputC(const ngt_ConsoleOutputC&) = delete;
    ngt_ConsoleOutputC& operator=(const ngt_ConsoleOutputC&) = delete;
    virtual ~ngt_ConsoleOutputC() {}

    // Writes the text to standard output and flushes it.
    virtual void Output(const JexStringC& p_sText);
    // Formats straight to standard output. Never pass outside text (a
    // catalogue text, a server's realm) as the format: use Output or "%s".
    virtual void OutputVA(const char* p_sFormat, ...) __attribute__((format(printf, 2, 3)));
    virtual void SetCursorPosition(const PositionT& p_oPos) = 0;
    virtual void SetCursorVisible(BooleanT p_bVisible) = 0;
    // Blanks the area from the top-left corner up to, not including, the
    // bottom-right one.
    virtual void ClearRect(const PositionT& p_oTopLeft, const PositionT& p_oBottomRight) = 0;
    // ClearRect from (0, 0) to GetDimension().
    virtual void Clear();
    virtual PositionT GetDimension() const = 0;
    virtual PositionT GetCursorPosition() const = 0;
    // The character shown in place of each secret character typed ('*').
    virtual void SetEchoCharacter(int p_nChar) { m_EchoChar = p_nChar; }
    virtual int GetEchoCharacter() const { return m_EchoChar; }
    virtual void Beep() const = 0;

    // The shared instance, made by the first holder; never null.
    static ngt_ConsoleOutputC* Obtain();
    // p_poConsole must be the shared instance; the last holder destroys it.
    static void Release(ngt_ConsoleOutputC* p_poConsole);

    int m_EchoChar;

private:
    static ngt_ConsoleOutputC* m_InstanceP;
    static int m_RefCount;
};
