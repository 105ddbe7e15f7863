// The file retriever's messages and the texts it shows while a retrieval
// runs: the status line (verb, "from ", server) and the progress text.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"
#include "lkilib/lki_FileRetrieverI.h"

class ByteRangesI;
class ngi_ProgressInteractionI;
class ngi_StringManagerI;

namespace lki_RetrieverTexts {

// The log of each retrieval (level 'N', sub-level 0).
#define LKI_RETRIEVER_MESSAGES(M) \
    M(Start, 0xE0030001, "i", "Downloading \"%1$s\" to \"%2$s\"") \
    M(OneRange, 0xE0030008, "i", "  Requesting 1 range of %2$lu bytes starting from offset %1$lu") \
    M(Ranges, 0xE0030009, "i", \
      "  Requesting %1$d ranges totaling %3$lu bytes starting from offset %2$lu") \
    M(Received, 0xE003000A, "i", "  Retrieved %2$lu bytes starting from offset %1$lu") \
    M(RangesReceived, 0xE003000B, "i", \
      "  Retrieved %1$d ranges totaling %3$lu bytes starting from offset %2$lu") \
    M(NotModified, 0xE0030010, "i", "  File refreshed: not modified since %1$s") \
    M(Ok, 0xE0030002, "i", "Download OK for \"%1$s\"") \
    M(Cancelled, 0xE0030003, "w", "Download CANCELLED for \"%1$s\"") \
    M(Failed, 0xE0030004, "e", "Download FAILED for \"%1$s\"") \
    M(Waiting, 0xE06B02D6, "i", "Waiting %1$lu seconds before retrying")

LKI_RETRIEVER_MESSAGES(MESSAGE_NAMES)
// The default records of the codes above, in this order.
MESSAGE_TABLE(c_retrieverMessages, LKI_RETRIEVER_MESSAGES)

struct RetrievalTextsT {
    std::string m_status;     // verb, "from ", server
    std::string m_retrieval;  // "Retrieving ..." with a tab and the file name
};

// The texts of a retrieval of p_URL; p_Strings may be null (no texts).
RetrievalTextsT PrepareTexts(const char* p_URL, const lki_FileRetrieverProgressInfoT& p_Info,
                             ngi_ProgressInteractionI* p_Progress, ngi_StringManagerI* p_Strings);
// Cancel action, status text, measurement, bounds and progress.
void StartProgress(ngi_ProgressInteractionI* p_Progress, const lki_FileRetrieverProgressInfoT& p_Info,
                   const RetrievalTextsT& p_Texts);
// The requested ranges, when there are any.
void LogRanges(ByteRangesI* p_Ranges);

}  // namespace lki_RetrieverTexts
