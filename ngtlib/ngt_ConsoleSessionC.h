// The console objects of one terminal operation: obtained when it starts,
// given back when it ends, on every way out.
#pragma once

#include "ngtlib/ngt_ConsoleInputC.h"
#include "ngtlib/ngt_ConsoleOutputC.h"

class ngt_ConsoleSessionC {
public:
    // The output always; the input too unless p_bOutputOnly.
    explicit ngt_ConsoleSessionC(bool p_bOutputOnly = false)
        : m_poOut(ngt_ConsoleOutputC::Obtain()), m_poIn(p_bOutputOnly ? nullptr : ngt_ConsoleInputC::Obtain()) {}
    ngt_ConsoleSessionC(const ngt_ConsoleSessionC&) = delete;
    ngt_ConsoleSessionC& operator=(const ngt_ConsoleSessionC&) = delete;
    ~ngt_ConsoleSessionC() {
        if (m_poIn != nullptr) {
            ngt_ConsoleInputC::Release(m_poIn);
        }
        ngt_ConsoleOutputC::Release(m_poOut);
    }

    ngt_ConsoleOutputC& Out() const { return *m_poOut; }
    ngt_ConsoleInputC& In() const { return *m_poIn; }
    // Writes a text as it stands (never as a format).
    void Print(const char* p_sText) const { m_poOut->Output(JexStringC(p_sText)); }
    // The text of an output string with "%s\n" when one is given.
    void PrintLine(const char* p_sText) const {
        if (p_sText != nullptr) {
            m_poOut->OutputVA("%s\n", p_sText);
        }
    }

private:
    ngt_ConsoleOutputC* m_poOut;
    ngt_ConsoleInputC* m_poIn;
};
