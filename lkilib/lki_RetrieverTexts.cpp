#include "lkilib/lki_RetrieverTexts.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/netlib/ByteRangesI.h"
#include "common/netlib/URLC.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_StringManagerI.h"
#include "sxklib/sxk_FilePathTruncatorC.h"
#include "sxklib/sxk_URLTruncatorC.h"

namespace lki_RetrieverTexts {

namespace {

const ErrorT c_msgFrom = 0xE06B02C1;
const ErrorT c_msgBatch = 0xE06B02BF;
const ErrorT c_msgSingle = 0xE06B02C0;
const ErrorT c_msgOneFile = 0xE06B02C3;
const ErrorT c_msgFileWord = 0xE06B02C4;
const int c_nServerWidth = 30;

struct VerbT {
    ErrorT m_code;
    const char* m_text;
};
// Tested in this order against the progress heading; the last is the default.
const VerbT c_verbs[] = {
    {0xE06B02C2, "Retrieving "},
    {0xE06B02C6, "Upgrading "},
    {0xE06B02C7, "Downgrading "},
};
const VerbT c_verbDefault = {0xE06B02C5, "Installing "};

std::string text(const ngi_OutputStringC& p_Text) { return p_Text.GetText() != nullptr ? p_Text.GetText() : ""; }

std::string message(ngi_StringManagerI* p_Strings, ErrorT p_Code, const char* p_Default) {
    return text(p_Strings->FormOutputString(nullptr, p_Code, p_Default));
}

std::string serverText(const char* p_URL) {
    URLC url(p_URL, nullptr);
    std::string server;
    if (strcasecmp(url.Protocol(), "file") != 0) {
        server = url.Host();
    } else {
        std::unique_ptr<char[]> native(url.ToNative());
        server = native != nullptr ? native.get() : "";
        const size_t slash = server.rfind('/');
        server = slash == std::string::npos ? server : server.substr(0, slash);
    }
    std::vector<char> shortened(server.size() + c_nServerWidth + 2, '\0');
    sxk_FilePathTruncatorC::getInstance()->Truncate(server.c_str(), shortened.data(), c_nServerWidth);
    return shortened.data();
}

std::string verb(ngi_ProgressInteractionI* p_Progress, ngi_StringManagerI* p_Strings) {
    const std::string heading = text(p_Progress->GetHeading());
    for (const VerbT& v : c_verbs) {
        const std::string t = message(p_Strings, v.m_code, v.m_text);
        if (!t.empty() && heading.compare(0, t.size(), t) == 0) return t;
    }
    return message(p_Strings, c_verbDefault.m_code, c_verbDefault.m_text);
}

}  // namespace

RetrievalTextsT PrepareTexts(const char* p_URL, const lki_FileRetrieverProgressInfoT& p_Info,
                             ngi_ProgressInteractionI* p_Progress, ngi_StringManagerI* p_Strings) {
    RetrievalTextsT texts;
    if (p_Strings == nullptr) return texts;
    const char* slash = std::strrchr(p_URL, '/');
    const std::string fileName = slash != nullptr ? slash + 1 : p_URL;
    texts.m_status = verb(p_Progress, p_Strings) + message(p_Strings, c_msgFrom, "from ") + serverText(p_URL);
    const bool batch = p_Info.m_nFiles > 1;
    std::string type(p_Info.m_sFileType, strnlen(p_Info.m_sFileType, sizeof(p_Info.m_sFileType)));
    if (type.empty()) type = batch ? message(p_Strings, c_msgFileWord, "file") : message(p_Strings, c_msgOneFile, "1 file");
    if (batch) {
        texts.m_retrieval = text(p_Strings->FormOutputString(nullptr, c_msgBatch, "Retrieving %1$s %2$d of %3$d",
                                                             type.c_str(), p_Info.m_nFileNo < 1 ? 1 : p_Info.m_nFileNo,
                                                             p_Info.m_nFiles));
    } else {
        texts.m_retrieval = text(p_Strings->FormOutputString(nullptr, c_msgSingle, "Retrieving %1$s", type.c_str()));
    }
    if (p_Info.m_nExpectedFileSize > 0) texts.m_retrieval += "\t" + fileName;
    return texts;
}

void StartProgress(ngi_ProgressInteractionI* p_Progress, const lki_FileRetrieverProgressInfoT& p_Info,
                   const RetrievalTextsT& p_Texts) {
    p_Progress->SetCancelAction(&lki_FileRetrieverC::RetrieveCancel);
    sxk_StringTruncatorI* truncator = sxk_URLTruncatorC::getInstance();
    p_Progress->SetStatusText(ngi_OutputStringC(p_Texts.m_status.c_str(), truncator));
    p_Progress->SetMeasurementType(ngi_ProgressInteractionI::MEASURING_DOWNLOAD_IN_BYTES);
    p_Progress->SetProgressMin(0);
    if (p_Info.m_nFiles < 2) {
        p_Progress->SetProgressMax(p_Info.m_nExpectedFileSize > 0 ? p_Info.m_nExpectedFileSize : 0);
        p_Progress->SetProgress(0);
    } else {
        p_Progress->SetProgressMax(p_Info.m_nTotalDownload);
        p_Progress->SetProgress(p_Info.m_nDownloadedAlready);
    }
    p_Progress->Update(true);
}

void LogRanges(ByteRangesI* p_Ranges) {
    if (p_Ranges == nullptr || p_Ranges->Count() < 1) return;
    ByteRangeLenT start = 0, length = 0;
    p_Ranges->Get(0, start, length);
    const size_t count = p_Ranges->Count();
    if (count == 1) {
        log_LogManagerC::Instance().Log('N', 0, c_msgOneRange, c_txtOneRange, static_cast<unsigned long>(start),
                                        static_cast<unsigned long>(length));
        return;
    }
    ByteRangeLenT total = length;
    for (size_t i = 1; i < count; ++i) {
        ByteRangeLenT s = 0, l = 0;
        p_Ranges->Get(i, s, l);
        total += l;
    }
    log_LogManagerC::Instance().Log('N', 0, c_msgRanges, c_txtRanges, static_cast<int>(count),
                                    static_cast<unsigned long>(start), static_cast<unsigned long>(total));
}

}  // namespace lki_RetrieverTexts
