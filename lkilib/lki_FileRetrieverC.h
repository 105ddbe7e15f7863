// lki_FileRetrieverC: the file retriever. Its class-wide services start and
// end the event-driven network layer with the library's network preferences
// and turn a measured link speed into a transfer-rate limit; every user of
// the network layer in the upload library shares them.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "lkilib/lki_FileRetrieverI.h"

class ByteRangesI;
class lki_FileWriterI;
class lki_NetPrefsC;
class ngi_AuthRequestInteractionI;
class ngi_ProgressInteractionI;
class ngi_QueryInteractionI;
class ngi_StringManagerI;

// The retrieval itself (RetrieveFromURL, WaitBeforeRetry,
// CanSwitchServerBase) is complete but nothing in this system calls it.
class lki_FileRetrieverC : public lki_FileRetrieverI {
public:
    // The manager is not owned.
    explicit lki_FileRetrieverC(ngi_InteractionManagerI* p_poIntMgr);
    ~lki_FileRetrieverC() override;
    lki_FileRetrieverC(const lki_FileRetrieverC&) = delete;
    lki_FileRetrieverC& operator=(const lki_FileRetrieverC&) = delete;

    // Retrieves into a file (no inflation, no digest).
    lki_FileRetrieverRetCodeT RetrieveFromURL(const char* p_sURL, const char* p_sDestination,
                                              ngi_InformInteractionI* p_poInform,
                                              lki_FileRetrieverProgressInfoT p_oProgressInfo) override;
    // Retrieves into a sink, only the ranges when given (not owned).
    lki_FileRetrieverRetCodeT RetrieveFromURL(const char* p_sURL, lki_FileWriterI* p_poDataSink,
                                              ngi_InformInteractionI* p_poInform,
                                              lki_FileRetrieverProgressInfoT p_oProgressInfo,
                                              ByteRangesI* p_poRanges);
    // Runs the poll loop until no stream is active or the registry is cancelled.
    void HandleEvents();
    // Whether the last error lets a caller try another server: a bad status
    // line, HTTP 400 or 404, or an unsupported protocol.
    BooleanT CanSwitchServerBase();
    // The content type of the last successful retrieval, or null.
    const char* MIME() const { return m_sMimeType; }
    ErrorT GetLastError() const { return m_nLastError; }

    // Shows the wait in the progress text and blocks for p_nWaitTime seconds; true.
    static BooleanT WaitBeforeRetry(unsigned long p_nWaitTime, ngi_StringManagerI* p_pStrMgr,
                                    ngi_ProgressInteractionI* p_pProgress);
    // The cancel action a retrieval installs: cancels the stream registry.
    static void RetrieveCancel();

    // Counts; the call that makes the count 1 creates the preferences and
    // starts the stream registry with them (time slice 50 ms). Always true.
    static BooleanT Initialize();
    // Makes the proxy settings forget their decisions, then counts down; the
    // last call ends the stream registry and drops the preferences (handing
    // them to the registry when another user keeps it running on them).
    // Each call must match an earlier Initialize; an unmatched one does
    // nothing.
    static void Terminate();
    // NetworkMaxRate (bytes per second, 0 unlimited) from the link speed in
    // bits per second, the high-speed threshold and the usage shares in per
    // cent of a slow and a fast link. 0 with p_MaxRate written; 0 with
    // p_MaxRate unchanged when the speed or the threshold is 0; 0x80000006
    // (unchanged) for a usage outside 0..100.
    static ErrorT CalculateMaxRate(StringC p_NetSpeed, StringC p_HighSpeed, StringC p_LowUsage,
                                   StringC p_HighUsage, StringC& p_MaxRate);

    char* m_sMimeType;   // owned
    ErrorT m_nLastError;

    static int s_nInitCount;
    static lki_NetPrefsC* s_poNetPrefs;  // owned; null while the count is 0

private:
    // Opens the download sink and runs the loop; the outcome.
    lki_FileRetrieverRetCodeT Run(const char* p_sURL, lki_FileWriterI* p_poSink, ngi_InformInteractionI* p_poInform,
                                  ngi_QueryInteractionI* p_poQuery, ngi_AuthRequestInteractionI* p_poAuth,
                                  ngi_StringManagerI* p_poStrings, ngi_ProgressInteractionI* p_poProgress,
                                  ByteRangesI* p_poRanges, const std::string& p_sRetrievalText);
};
