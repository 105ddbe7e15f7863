// Directory selection. The base logs the request with the buffer's current
// contents as the directory and returns the default answer, leaving the
// buffer untouched. Slots: destructors, GetClassId, SelectDirectory.
#pragma once

#include "ngilib/ngi_InteractionI.h"

class ngi_LogInteractionI;
class ngi_OutputStringC;
class ngi_StringManagerI;

class ngi_FileSystemInteractionI : public ngi_InteractionI {
public:
    static constexpr unsigned long m_nClassId = 3;
    static unsigned long ClassId() { return m_nClassId; }

    // Neither is owned; either may be null (no log lines then).
    ngi_FileSystemInteractionI(ngi_StringManagerI* p_poStringMgr, ngi_LogInteractionI* p_poLogInt);
    ~ngi_FileSystemInteractionI() override {}
    unsigned long GetClassId() const override { return m_nClassId; }

    // p_sDirectory holds p_nBufferSize bytes: the starting directory, and the
    // chosen one on return. Returns the answer.
    virtual int SelectDirectory(char* p_sDirectory, int p_nBufferSize,
                                const ngi_OutputStringC* p_poText,
                                const ngi_OutputStringC* p_poHeading, int p_nAllowed,
                                int p_nDefault);

    ngi_StringManagerI* m_poStringMgr;
    ngi_LogInteractionI* m_poLogInt;
};
