// lki_FileWriterI: the data sink a retrieval writes into, with the checks a
// caller runs on the finished file. The slot order is a binary interface.
#pragma once

#include "common/string/api/StringC.h"
#include "sxklib/sxk_DataSinkC.h"

// Slots after the data sink's: GetPartialDest, Check, Remove, Reset,
// LastModified, SetLastModified.
class lki_FileWriterI : public sxk_DataSinkC {
public:
    // What Check answers; the two retry values are for callers only.
    enum CheckResultT { CHECK_OK = 0, SIZE_DIFF = 1, DIGEST_DIFF = 2, PARTIAL_RETRY = 3, FULL_RETRY = 4 };

    lki_FileWriterI(ngi_ProgressInteractionI* p_poProgress, ngi_InformInteractionI* p_poInform,
                    ngi_StringManagerI* p_poStringMgr)
        : sxk_DataSinkC(p_poProgress, p_poInform, p_poStringMgr) {}
    ~lki_FileWriterI() override {}

    // The file the data is being written to before it is installed.
    virtual const char* GetPartialDest() = 0;
    // The finished file against an expected size (0: any) and MD5 digest
    // (null or empty: any).
    virtual CheckResultT Check(LongLongT p_nSize, const char* p_aDigest) = 0;
    // Deletes the destination; true when it was deleted.
    virtual BooleanT Remove() = 0;
    // Back to the state after construction, ready to receive from offset 0.
    virtual void Reset() = 0;
    // The date a server gave for the destination's content; empty: none.
    virtual StringC LastModified() { return StringC(); }
    virtual void SetLastModified(StringC) {}
};
