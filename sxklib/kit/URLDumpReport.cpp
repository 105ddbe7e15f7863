// URLDumpC: the report of a failed retrieval. Every error is logged with
// its detail text; the user sees it (unless the transfer was cancelled) in
// the message of its kind, under a heading that names the message.
#include <string>

#include "common/netlib/OpenSSLStreamC.h"
#include "common/string/api/Sys8C.h"
#include "lkilib/lki_FileWriterI.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_StringManagerI.h"
#include "sxklib/kit/URLDumpC.h"

namespace {

constexpr ErrorT c_msgFailureLog = 0xE06B035B;
constexpr ErrorT c_msgHttp403 = 0xE06B0356;
constexpr ErrorT c_msgHttp404 = 0xE06B0357;
constexpr ErrorT c_msgHttpOther = 0xE06B0359;
constexpr ErrorT c_msgNetwork = 0xE06B035A;
constexpr ErrorT c_msgErrorWord = 0xE062001E;
constexpr ErrorT c_errCancelled = 0xE0500015;

constexpr int c_setNetwork = 80;
constexpr int c_setTls = 443;

const char c_textFailureLog[] = "\x01\x01" "e\x01" "  Download failure: %1$s";
const char c_textHttp[] =
    "{Re}The web server or proxy from which Corvane\nis attempting to retrieve the application\nreturned the "
    "following HTTP error message:\n\n\t%1$s\n\nContact your network administrator or the\noriginating site's "
    "Webmaster for assistance.";
const char c_textNetwork[] =
    "{Re}The following network error occurred while retrieving the application:\n\n\t%1$s\n\nContact your "
    "network administrator for assistance.";
const char c_textNetworkDetail[] = "{Re}%1$d Network error";
const char c_textTlsDetail[] = "{Re}OpenSSL error 0x%1$lX: %2$s";
const char c_textOtherDetail[] = "{Re}0x%1$lX Unrecognized system error";
const char c_textErrorWord[] = "{e}Error";

// Bits 16 to 27 hold the message set and the low 16 bits the number: 0xE0500193 gives set 0x050 =
// 80 and number 0x193 = 403.
int setOf(ErrorT p_Code) { return static_cast<int>((p_Code >> 16) & 0xFFF); }
int numberOf(ErrorT p_Code) { return static_cast<int>(p_Code & 0xFFFF); }

// Picks the message by the kind of error. Numbers above 99 in the network set are HTTP statuses,
// of which 403 and 404 have messages of their own. The rest share the general network message:
// c_errDumpTooLarge, for one, has set 80 but number 40.
ErrorT userMessage(ErrorT p_Code) {
    if (setOf(p_Code) != c_setNetwork || numberOf(p_Code) <= 99) return c_msgNetwork;
    if (p_Code == 0xE0500193) return c_msgHttp403;
    if (p_Code == 0xE0500194) return c_msgHttp404;
    return c_msgHttpOther;
}

}  // namespace

void URLDumpC::ReportError(ErrorT err_code) {
    // Without a string manager no detail can be formed. The null detail skips log and message, but
    // the error is still recorded and the writer marked failed.
    if (m_poStringMgr == nullptr) {
        ReportWithDetail(err_code, nullptr);
        return;
    }
    const int set = setOf(err_code);
    const int number = numberOf(err_code);
    ngi_OutputStringC detail;
    // The set decides the wording: network errors show their decimal number, TLS errors the
    // OpenSSL text, and other codes the whole value in hexadecimal.
    if (set == c_setNetwork) {
        detail = m_poStringMgr->FormOutputString(nullptr, set, number, c_textNetworkDetail, number);
    } else if (set == c_setTls) {
        const std::string tls = OpenSSLStreamC::GetErrorString(err_code);
        detail = m_poStringMgr->FormOutputString(nullptr, err_code, c_textTlsDetail,
                                                 static_cast<unsigned long>(number), tls.c_str());
    } else {
        detail = m_poStringMgr->FormOutputString(nullptr, err_code, c_textOtherDetail,
                                                 static_cast<unsigned long>(err_code));
    }
    ReportWithDetail(err_code, detail.GetText() != nullptr ? detail.GetText() : "");
}

void URLDumpC::ReportWithDetail(ErrorT p_Code, const char* p_Detail) {
    m_nLastError = p_Code;
    // Tells the destructor that the failure has been passed on. The stream is not ended here; that
    // is left to the caller.
    m_bEnded = true;
    if (m_poStringMgr != nullptr && p_Detail != nullptr) {
        log_LogManagerC::Instance().Log('G', 0, c_msgFailureLog, c_textFailureLog, p_Detail);
        // A cancellation is logged but not shown, since the user caused it.
        if (m_poInform != nullptr && p_Code != c_errCancelled) ShowError(p_Code, p_Detail);
    }
    if (m_poFile != nullptr) m_poFile->Error(nullptr);
}

// Needs both m_poStringMgr and m_poInform, which ReportWithDetail has tested.
void URLDumpC::ShowError(ErrorT p_Code, const char* p_Detail) {
    const ErrorT code = userMessage(p_Code);
    const ngi_OutputStringC message =
        m_poStringMgr->FormOutputString(nullptr, code, code == c_msgNetwork ? c_textNetwork : c_textHttp, p_Detail);
    const ngi_OutputStringC word = m_poStringMgr->FormOutputString(nullptr, c_msgErrorWord, c_textErrorWord);
    // The numbers are those of the chosen message, not of the error itself: a 404 maps to
    // 0xE06B0357, so the heading reads "Error (s107m855)". The original code goes to Report
    // separately.
    const std::string heading = std::string(word.GetText() != nullptr ? word.GetText() : "") + " (s" +
                                std::to_string(setOf(code)) + "m" + std::to_string(numberOf(code)) + ")";
    const ngi_OutputStringC headingText(heading.c_str());
    m_poInform->Report(INFORM_ERROR, static_cast<long>(p_Code), &message, &headingText, 0, nullptr, nullptr,
                       nullptr);
}
