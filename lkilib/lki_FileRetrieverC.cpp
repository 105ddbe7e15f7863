// lki_FileRetrieverC: retrievals. A retrieval logs its start and outcome,
// drives a URLDumpC over the poll loop into a data sink, and shows what it
// does through the progress interaction of the sink.
#include "lkilib/lki_FileRetrieverC.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/ipc/ThreadC.h"
#include "common/netlib/ByteRangesI.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "lkilib/lki_FileWriterC.h"
#include "lkilib/lki_GUIStreamC.h"
#include "lkilib/lki_NetPrefsC.h"
#include "lkilib/lki_RetrieverTexts.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_StringManagerI.h"
#include "sxklib/SXContextC.h"
#include "sxklib/kit/URLDumpC.h"

using namespace lki_RetrieverTexts;

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

SxlEnvParamI& taskVar(const char* p_Name) {
    return SXContextC::Current().GetEnv().Get(env_EnvOptsC(ascii(p_Name), env_EnvOptsC::options_default));
}

template <class T>
T* obtain(ngi_InteractionManagerI* p_Mgr) {
    ngi_InteractionI* object = p_Mgr != nullptr ? p_Mgr->ObtainObject(T::ClassId()) : nullptr;
    return object != nullptr && object->GetClassId() == T::ClassId() ? static_cast<T*>(object) : nullptr;
}

void release(ngi_InteractionManagerI* p_Mgr, ngi_InteractionI* p_Object) {
    if (p_Mgr != nullptr && p_Object != nullptr) p_Mgr->ReleaseObject(p_Object);
}

// NetworkMaxRate from the link speed, then the network layer takes it up.
void applyBandwidth() {
    StringC rate = taskVar("NetworkMaxRate").Get();
    if (lki_FileRetrieverC::CalculateMaxRate(taskVar("NetworkSpeed").Get(), taskVar("NetworkHighSpeed").Get(),
                                             taskVar("NetworkLowUsage").Get(), taskVar("NetworkHighUsage").Get(),
                                             rate) == 0) {
        taskVar("NetworkMaxRate").Set(rate);
    }
    lki_FileRetrieverC::s_poNetPrefs->SetMaxRate();
}

}  // namespace

lki_FileRetrieverC::lki_FileRetrieverC(ngi_InteractionManagerI* p_poIntMgr)
    : m_sMimeType(nullptr), m_nLastError(0) {
    m_poIntMgr = p_poIntMgr;
}

lki_FileRetrieverC::~lki_FileRetrieverC() { delete[] m_sMimeType; }

void lki_FileRetrieverC::RetrieveCancel() { StreamRegistryC::SetCancelled(true); }

void lki_FileRetrieverC::HandleEvents() {
    StreamRegistryC::MainLoop();
}

BooleanT lki_FileRetrieverC::CanSwitchServerBase() {
    const uint32_t code = static_cast<uint32_t>(m_nLastError);
    return code == 0xE0500004 || code == 0xE0500190 || code == 0xE0500194 || code == 0xE0500006;
}

BooleanT lki_FileRetrieverC::WaitBeforeRetry(unsigned long p_nWaitTime, ngi_StringManagerI* p_pStrMgr,
                                             ngi_ProgressInteractionI* p_pProgress) {
    if (p_pStrMgr == nullptr || p_pProgress == nullptr) {
        CMN_ASSERT_MSG(false, "WaitBeforeRetry without a string manager or progress interaction");
        return true;
    }
    if (p_nWaitTime == 0) return true;
    const ngi_OutputStringC kept = p_pProgress->GetProgressText();
    p_pProgress->SetProgressText(p_pStrMgr->FormOutputString(nullptr, c_msgWaiting, c_txtWaiting, p_nWaitTime));
    log_LogManagerC::Instance().Log('N', 0, c_msgWaiting, c_txtWaiting, p_nWaitTime);
    p_pProgress->Update(true);
    ThreadC::yield(MillisecondsC(static_cast<long long>(p_nWaitTime) * 1000));
    p_pProgress->SetProgressText(kept);
    p_pProgress->Update(true);
    return true;
}

lki_FileRetrieverRetCodeT lki_FileRetrieverC::RetrieveFromURL(const char* p_sURL, const char* p_sDestination,
                                                              ngi_InformInteractionI* p_poInform,
                                                              lki_FileRetrieverProgressInfoT p_oProgressInfo) {
    if (p_sDestination == nullptr || *p_sDestination == '\0') {
        CMN_ASSERT_MSG(false, "RetrieveFromURL without a destination");
        return FIL_RET_FAILED;
    }
    ngi_StringManagerI* strings = m_poIntMgr != nullptr ? m_poIntMgr->ObtainStringManager() : nullptr;
    ngi_ProgressInteractionI* progress = obtain<ngi_ProgressInteractionI>(m_poIntMgr);
    lki_FileRetrieverRetCodeT result;
    {
        lki_FileWriterC writer(p_sDestination, false, false, progress, p_poInform, strings);
        result = RetrieveFromURL(p_sURL, &writer, p_poInform, p_oProgressInfo, nullptr);
    }
    if (strings != nullptr) m_poIntMgr->ReleaseStringManager();
    release(m_poIntMgr, progress);
    return result;
}

lki_FileRetrieverRetCodeT lki_FileRetrieverC::RetrieveFromURL(const char* p_sURL, lki_FileWriterI* p_poDataSink,
                                                              ngi_InformInteractionI* p_poInform,
                                                              lki_FileRetrieverProgressInfoT p_oProgressInfo,
                                                              ByteRangesI* p_poRanges) {
    const char* url = p_sURL != nullptr ? p_sURL : "";
    log_LogManagerC::Instance().Log('N', 0, c_msgStart, c_txtStart, url,
                                    p_poDataSink != nullptr && p_poDataSink->GetDestination() != nullptr
                                        ? p_poDataSink->GetDestination()
                                        : "");
    LogRanges(p_poRanges);
    if (*url == '\0' || s_poNetPrefs == nullptr) {
        CMN_ASSERT_MSG(false, "RetrieveFromURL without a URL or before Initialize");
        log_LogManagerC::Instance().Log('N', 0, c_msgFailed, c_txtFailed, url);
        return FIL_RET_FAILED;
    }
    ngi_StringManagerI* strings = m_poIntMgr != nullptr ? m_poIntMgr->ObtainStringManager() : nullptr;
    ngi_QueryInteractionI* query = obtain<ngi_QueryInteractionI>(m_poIntMgr);
    ngi_AuthRequestInteractionI* auth = obtain<ngi_AuthRequestInteractionI>(m_poIntMgr);
    ngi_ProgressInteractionI* progress = p_poDataSink != nullptr ? p_poDataSink->Progress() : nullptr;
    applyBandwidth();
    lki_FileRetrieverRetCodeT result = FIL_RET_FAILED;
    if (auth != nullptr && p_poDataSink != nullptr) {
        StreamRegistryC::SetCancelled(false);
        p_poDataSink->SetOffset(0);
        RetrievalTextsT texts;
        if (progress != nullptr) {
            texts = PrepareTexts(url, p_oProgressInfo, progress, strings);
            StartProgress(progress, p_oProgressInfo, texts);
        }
        result = Run(url, p_poDataSink, p_poInform, query, auth, strings, progress, p_poRanges, texts.m_retrieval);
    }
    if (progress != nullptr && p_oProgressInfo.m_nFiles == p_oProgressInfo.m_nFileNo) {
        progress->SetCancelAction(nullptr);
        progress->EnableDownloadInformation(false);
        progress->Update(true);
    }
    if (result == FIL_RET_SUCCESS) {
        log_LogManagerC::Instance().Log('N', 0, c_msgOk, c_txtOk, url);
    } else if (result == FIL_RET_CANCELLED) {
        log_LogManagerC::Instance().Log('N', 0, c_msgCancelled, c_txtCancelled, url);
    } else {
        log_LogManagerC::Instance().Log('N', 0, c_msgFailed, c_txtFailed, url);
    }
    if (strings != nullptr) m_poIntMgr->ReleaseStringManager();
    release(m_poIntMgr, query);
    release(m_poIntMgr, auth);
    return result;
}
