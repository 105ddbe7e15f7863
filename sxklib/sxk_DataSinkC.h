// sxk_DataSinkC: the destination of retrieved data, with the progress,
// message and string-formatting interactions its derived writer reports
// through, a success flag and the offset at which writing resumes.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "sxklib/sxk_DataSinkStatus.h"

class ngi_InformInteractionI;
class ngi_ProgressInteractionI;
class ngi_StringManagerI;

// Slot order after the destructor: Open, Write, Close, Error,
// GetDestination, Success, Offset, SetOffset.
class sxk_DataSinkC {
public:
    // The interactions are not owned and may be null.
    sxk_DataSinkC(ngi_ProgressInteractionI* progress, ngi_InformInteractionI* inform,
                  ngi_StringManagerI* stringMgr);
    virtual ~sxk_DataSinkC();
    sxk_DataSinkC(const sxk_DataSinkC&) = delete;
    sxk_DataSinkC& operator=(const sxk_DataSinkC&) = delete;

    virtual DataSinkStatusT Open() = 0;
    // The bytes taken, or a negative count on failure.
    virtual int Write(const char* data, int count) = 0;
    virtual DataSinkStatusT Close() = 0;
    virtual void Error(const char* text) = 0;
    // The destination's name, owned by the sink.
    virtual const char* GetDestination() = 0;
    virtual BooleanT Success() { return m_bSuccess; }
    virtual S64BitT Offset() { return m_nOffset; }
    virtual void SetOffset(S64BitT offset) { m_nOffset = offset; }

    ngi_ProgressInteractionI* Progress() const { return m_poProgress; }
    ngi_InformInteractionI* Inform() const { return m_poInform; }

    ngi_ProgressInteractionI* m_poProgress;
    ngi_InformInteractionI* m_poInform;
    ngi_StringManagerI* m_poStringMgr;
    BooleanT m_bSuccess;  // true at construction
    S64BitT m_nOffset;  // 0 at construction
};
