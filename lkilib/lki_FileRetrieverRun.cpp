// lki_FileRetrieverC: one retrieval over the poll loop, and its log of
// what arrived.
#include <ctime>
#include <cstring>

#include "common/cmnlib/CmnString.h"
#include <memory>
#include <string>

#include "common/netlib/StreamRegistryC.h"
#include "common/string/api/Sys8C.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "lkilib/lki_FileWriterI.h"
#include "lkilib/lki_GUIStreamC.h"
#include "lkilib/lki_NetPrefsC.h"
#include "lkilib/lki_RetrieverTexts.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "sxklib/kit/URLDumpC.h"

using namespace lki_RetrieverTexts;

namespace {


void logReceived(const URLDumpC& p_Dump, lki_FileWriterI* p_Sink, bool p_Success) {
    log_LogManagerI& log = log_LogManagerC::Instance();
    if (p_Dump.GetNumRanges() > 1) {
        log.Log('N', 0, c_msgRangesReceived, c_txtRangesReceived, static_cast<int>(p_Dump.GetNumRanges()),
                p_Dump.GetInitialOffset(), p_Dump.GetTotalBytes());
        return;
    }
    const StringC modified = p_Sink->LastModified();
    if (p_Success && p_Dump.GetTotalBytes() == 0 && !modified.isEmpty()) {
        const std::string date = std::string(Sys8C(modified));
        log.Log('N', 0, c_msgNotModified, c_txtNotModified, date.c_str());
    } else if (p_Success || p_Dump.GetTotalBytes() > 0) {
        log.Log('N', 0, c_msgReceived, c_txtReceived, p_Dump.GetInitialOffset(), p_Dump.GetTotalBytes());
    }
}

}  // namespace

lki_FileRetrieverRetCodeT lki_FileRetrieverC::Run(const char* p_sURL, lki_FileWriterI* p_poSink,
                                                  ngi_InformInteractionI* p_poInform, ngi_QueryInteractionI* p_poQuery,
                                                  ngi_AuthRequestInteractionI* p_poAuth,
                                                  ngi_StringManagerI* p_poStrings,
                                                  ngi_ProgressInteractionI* p_poProgress, ByteRangesI* p_poRanges,
                                                  const std::string& p_sRetrievalText) {
    lki_GUIStreamC gui(m_poIntMgr);
    URLDumpC dump(p_poSink, p_poAuth, p_poInform, p_poQuery, p_poStrings);
    dump.SetMaxBytes(static_cast<unsigned long>(s_poNetPrefs->MaxDownloadSize()));
    dump.Open(p_sURL, nullptr, p_poRanges);
    lki_FileRetrieverRetCodeT result;
    if (!p_poSink->Success()) {
        result = StreamRegistryC::Cancelled() ? FIL_RET_CANCELLED : FIL_RET_FAILED;
    } else {
        if (p_poProgress != nullptr) {
            p_poProgress->SetProgressText(ngi_OutputStringC(p_sRetrievalText.c_str()));
            p_poProgress->SetTimeBasepoint(time(nullptr), p_poProgress->GetProgress());
            p_poProgress->EnableDownloadInformation(true);
            p_poProgress->Update(true);
        }
        HandleEvents();
        if (StreamRegistryC::Cancelled()) {
            result = FIL_RET_CANCELLED;
            // The stream is ended unfinished: the sink must not install it.
            p_poSink->Error(nullptr);
            dump.Close();
        } else if (p_poSink->Success()) {
            result = FIL_RET_SUCCESS;
            delete[] m_sMimeType;
            m_sMimeType = StrDup(dump.ContentType());
        } else {
            result = FIL_RET_FAILED;
        }
        logReceived(dump, p_poSink, result == FIL_RET_SUCCESS);
    }
    m_nLastError = dump.GetLastError();
    return result;
}
