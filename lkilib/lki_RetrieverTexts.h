// The file retriever's messages and the texts it shows while a retrieval
// runs: the status line (verb, "from ", server) and the progress text.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "lkilib/lki_FileRetrieverI.h"

class ByteRangesI;
class ngi_ProgressInteractionI;
class ngi_StringManagerI;

namespace lki_RetrieverTexts {

// The log of each retrieval (level 'N', sub-level 0).
constexpr ErrorT c_msgStart = 0xE0030001;
constexpr ErrorT c_msgOneRange = 0xE0030008;
constexpr ErrorT c_msgRanges = 0xE0030009;
constexpr ErrorT c_msgReceived = 0xE003000A;
constexpr ErrorT c_msgRangesReceived = 0xE003000B;
constexpr ErrorT c_msgNotModified = 0xE0030010;
constexpr ErrorT c_msgOk = 0xE0030002;
constexpr ErrorT c_msgCancelled = 0xE0030003;
constexpr ErrorT c_msgFailed = 0xE0030004;
constexpr ErrorT c_msgWaiting = 0xE06B02D6;

extern const char c_textStart[];
extern const char c_textOneRange[];
extern const char c_textRanges[];
extern const char c_textReceived[];
extern const char c_textRangesReceived[];
extern const char c_textNotModified[];
extern const char c_textOk[];
extern const char c_textCancelled[];
extern const char c_textFailed[];
extern const char c_textWaiting[];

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
