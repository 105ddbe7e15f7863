// The log manager as components see it.
#pragma once

#include "common/comlib/IUnknown.h"

// {A76EA971-97F9-11D3-9C0A-004005E12D13}
inline constexpr JEXGUID IID_JexSXLoggerI = {
    0xA76EA971, 0x97F9, 0x11D3, {0x9C, 0x0A, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};

// Slot order is a binary contract with plug-ins and the upload library.
class JexSXLoggerI : public IUnknown {
  public:
    // Logs a ready text as it stands ('%' signs included).
    virtual JexResultT Log(JexStringT p_Text) = 0;
    // The catalogue text of a result code as a new JexStringT copy that the
    // caller frees with JexStringTC::FreeJexStringT.
    virtual JexResultT GetTextForResult(JexResultT p_Code, JexStringT* p_Text) = 0;

  protected:
    ~JexSXLoggerI() = default;
};
