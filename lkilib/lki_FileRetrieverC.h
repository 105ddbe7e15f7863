// lki_FileRetrieverC: the file retriever. Its class-wide services start and
// end the event-driven network layer with the library's network preferences
// and turn a measured link speed into a transfer-rate limit; every user of
// the network layer in the upload library shares them.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class lki_NetPrefsC;

class lki_FileRetrieverC {
public:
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

    static int s_nInitCount;
    static lki_NetPrefsC* s_poNetPrefs;  // owned; null while the count is 0
};
