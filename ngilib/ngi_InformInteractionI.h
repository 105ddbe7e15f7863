// Reports: messages, warnings and errors shown to the user. The base logs
// the report and asks nobody. Slots: destructors, GetClassId,
// FlushErrorBuffer, Report.
#pragma once

#include "ngilib/ngi_InteractionI.h"
#include "ngilib/ngi_Types.h"

class ngi_LogInteractionI;
class ngi_OutputStringC;
class ngi_StringManagerI;

class ngi_InformInteractionI : public ngi_InteractionI {
public:
    static constexpr unsigned long m_nClassId = 0;
    static unsigned long ClassId() { return m_nClassId; }

    // Neither is owned; either may be null (no log lines then).
    ngi_InformInteractionI(ngi_StringManagerI* p_poStringMgr, ngi_LogInteractionI* p_poLogInt);
    ~ngi_InformInteractionI() override {}
    unsigned long GetClassId() const override { return m_nClassId; }

    // Turns the calling thread's error buffer into one report through the
    // virtual Report, leaving the buffer as it is. Returns the report's type
    // (0 when the buffer is empty or holds only monitor entries, which
    // report nothing). An error's heading is "<heading> (s<set>m<number>)",
    // the heading being "Error" when none is given.
    virtual int FlushErrorBuffer(const ngi_OutputStringC* p_poHeading, int p_nResponseFlags,
                                 const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                                 const ngi_OutputStringC* p_poResponseText);
    // Logs the heading line of the type (none for an unknown type), the
    // separator and the text followed by a line feed.
    virtual void Report(ngi_InformT p_nType, long p_nCode, const ngi_OutputStringC* p_poText,
                        const ngi_OutputStringC* p_poHeading, int p_nResponseFlags,
                        const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                        const ngi_OutputStringC* p_poResponseText);

    ngi_StringManagerI* m_poStringMgr;
    ngi_LogInteractionI* m_poLogInt;
};
