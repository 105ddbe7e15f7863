/*
 * Drives one download from the stream's events to the writer. Open composes the URL and creates
 * the stream with this object as its watcher; from then on the stream calls Observe, which passes
 * reports to OnReport and data to OnRead. m_poStream marks a running transfer: EndStream clears
 * it, and the handlers test it because a step they call may have ended the transfer. A failure
 * during the transfer tells the writer Error before Close, so that it knows the file is not whole.
 * m_bEnded tells the destructor whether the end was already accounted for.
 */
#include "sxklib/kit/URLDumpC.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/cmnlib/CmnString.h"
#include <memory>
#include <string>

#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"
#include "common/string/api/Sys8C.h"
#include "lkilib/lki_FileWriterI.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_StringManagerI.h"
#include "sxklib/HTTPKerberosAuthoriserC.h"
#include "sxklib/NTLMAuthoriserC.h"
#include "sxklib/NTLMShareAuthoriserC.h"
#include "sxklib/SXContextC.h"
#include "sxklib/kit/sxkAuthoriserC.h"

namespace {

constexpr ErrorT c_msgDiskSpace = 0xE06B028C;
constexpr ErrorT c_msgDiskSpaceHeading = 0xE06B0291;
const char c_textDiskSpace[] =
    "{i}Out of disk space.\nYou need to free %1$ld KB before continuing.\n\nDo you wish to continue?";
const char c_textDiskSpaceHeading[] = "{e}Insufficient disk space";

const int c_answerNo = 2;
const int c_answerYes = 4;

#if defined(__APPLE__)
const char c_platform[] = "Mac OS X";
#else
const char c_platform[] = "Linux";
#endif


}  // namespace

URLDumpC::URLDumpC(lki_FileWriterI* p_poFile, ngi_AuthRequestInteractionI* p_poAuth,
                   ngi_InformInteractionI* p_poInform, ngi_QueryInteractionI* p_poQuery,
                   ngi_StringManagerI* p_poStringMgr)
    : m_poFile(p_poFile),
      m_poUrl(nullptr),
      m_sUrl(nullptr),
      m_poStream(nullptr),
      m_nBufLen(c_nBufLen),
      m_pBuf(nullptr),
      m_nRanges(0),
      m_lInitialOffset(0),
      m_lTotalBytes(0),
      m_poInform(p_poInform),
      m_poQuery(p_poQuery),
      m_poStringMgr(p_poStringMgr),
      m_lContentLength(0),
      m_sContentType(nullptr),
      m_poBasicAuth(nullptr),
      m_poNTLMAuth(nullptr),
      m_poNTLMShareAuth(nullptr),
      m_poKerbAuth(nullptr),
      m_nLastError(0) {
    // Made first, because the NTLM authoriser is constructed with it. The list takes them as
    // non-deletable, since the destructor here deletes them.
    m_poBasicAuth = new sxkAuthoriserC(p_poAuth, p_poStringMgr);
    m_oParams.AddAuthoriser(m_poBasicAuth, ITEM_NON_DELETABLE);
    // The platform schemes stand aside (no security service here), so a
    // challenge falls back to Basic. Kerberos exists only on Windows.
    m_poNTLMAuth = new NTLMAuthoriserC(m_poBasicAuth);
    m_oParams.AddAuthoriser(m_poNTLMAuth, ITEM_NON_DELETABLE);
    if (SXContextC::IsService()) {
        m_poNTLMShareAuth = new NTLMShareAuthoriserC();
        m_oParams.AddAuthoriser(m_poNTLMShareAuth, ITEM_NON_DELETABLE);
    }
    // The buffer first holds the user agent, then serves as the read buffer.
    m_pBuf = new char[m_nBufLen];
    std::snprintf(m_pBuf, m_nBufLen, "%s/%s", "Meridane", "12.2");
    size_t n = std::strlen(m_pBuf);
    while (n > 0 && isspace(static_cast<unsigned char>(m_pBuf[n - 1]))) m_pBuf[--n] = '\0';
    m_oParams.UserAgent(m_pBuf);
    m_oParams.Platform(c_platform);
}

URLDumpC::~URLDumpC() {
    // A transfer that never ended (a cancelled loop) did not deliver the file.
    if (m_poStream != nullptr && !m_bEnded && m_poFile != nullptr) m_poFile->Error(nullptr);
    // Close is virtual, but in a destructor this class's own version runs, even if a derived class
    // overrides it.
    Close();
    // The authorisers leave the list before they are deleted: m_oParams is a member and outlives
    // this body, so its list would otherwise hold dangling pointers.
    m_oParams.auth_list.Remove(m_poBasicAuth);
    m_oParams.auth_list.Remove(m_poNTLMAuth);
    if (m_poNTLMShareAuth != nullptr) m_oParams.auth_list.Remove(m_poNTLMShareAuth);
    delete m_poKerbAuth;
    delete m_poNTLMShareAuth;
    delete m_poNTLMAuth;
    delete m_poBasicAuth;
    delete m_poUrl;
    delete[] m_sUrl;
    delete[] m_pBuf;
    delete[] m_sContentType;
}

// Detaches the watcher before destroying the stream, so that no event raised by Destroy comes back
// to Observe. The writer is not touched; Close does that.
void URLDumpC::EndStream() {
    if (m_poStream == nullptr) return;
    m_poStream->SetWatcher(nullptr);
    m_poStream->Destroy();
    m_poStream = nullptr;
}

void URLDumpC::Open(const char* p_sUrl, const char* p_sContext, ByteRangesI* p_poRanges) {
    EndStream();
    // The old URL is freed only after EndStream, because the old stream was given this pointer and
    // does not own it.
    delete m_poUrl;
    m_poUrl = nullptr;
    delete[] m_sUrl;
    m_sUrl = nullptr;
    m_bEnded = false;
    m_poUrl = new URLC(p_sUrl, p_sContext);
    m_sUrl = m_poUrl->FullURL(true);
    if (m_sUrl == nullptr || *m_sUrl == '\0') {
        delete m_poUrl;
        m_poUrl = nullptr;
        // Nothing can be retrieved: reported, so the retrieval fails.
        ReportError(c_errDumpBadURL);
        return;
    }
    m_oParams.byte_ranges = p_poRanges;
    sxkAuthoriserC::AddCredentialFromURL(*m_poUrl);
    // Cleared before the stream is made, so that a value found after construction can only come
    // from an error reported by the constructor. Such an error finds m_poStream still null, so the
    // Close in Observe does nothing and the stream is ended below.
    m_nLastError = 0;
    m_poStream = new URLGetC(m_poUrl, this, &m_oParams, nullptr);
    if (m_poStream->ErrorCode() != 0) {
        const ErrorT error = m_poStream->ErrorCode();
        EndStream();
        // The stream may have told its error already while it was made.
        if (m_nLastError == 0) ReportError(error);
        return;
    }
    const StringC lastModified = m_poFile != nullptr ? m_poFile->LastModified() : StringC();
    if (!lastModified.isEmpty()) {
        const std::string text = std::string(Sys8C(lastModified));
        m_poStream->SetParam(SR_LastModified, text.c_str());
    }
}

// Does nothing without a stream, so a repeated call, such as the destructor's after a finished
// transfer, does not close the writer again.
void URLDumpC::Close() {
    if (m_poStream == nullptr) return;
    EndStream();
    if (m_poFile != nullptr) m_poFile->Close();
}

BooleanT URLDumpC::SetOffset(unsigned long offset) {
    if (m_poStream == nullptr) return false;
    const ByteRangeLenT value = offset;
    // SetParam takes a text pointer, but for SR_Tail it carries the address of a ByteRangeLenT;
    // OnReport reads the parameter back the same way.
    return m_poStream->SetParam(SR_Tail, reinterpret_cast<const char*>(&value));
}

void URLDumpC::Observe(EventStreamC*, StrNotifyT event, long arg) {
    switch (event) {
        case SN_Error:
            // The report comes first, so the writer is marked failed before Close closes it.
            ReportError(static_cast<ErrorT>(arg));
            Close();
            break;
        case SN_Read: OnRead(); break;
        case SN_Close:
            // Set before Close so that the end counts as regular and the destructor does not mark
            // the writer failed.
            m_bEnded = true;
            Close();
            m_nLastError = 0;
            break;
        case SN_Report: OnReport(arg); break;
        default: break;
    }
}

void URLDumpC::OnRead() {
    if (m_poStream == nullptr) return;
    const int n = m_poStream->read(m_pBuf, static_cast<int>(m_nBufLen));
    // The read may have raised an event that closed the stream through Observe, so the pointer is
    // tested again before the result is used.
    if (m_poStream == nullptr) return;
    if (n > 0) {
        // Tested before the block is counted or written, so bytes past the limit do not reach the
        // writer.
        if (Oversized(m_lTotalBytes + static_cast<unsigned long>(n))) return;
        m_lTotalBytes += static_cast<unsigned long>(n);
        // The writer is opened before each block. A missing writer, a failed open or a short write
        // gives up the transfer, since the file would have a gap.
        if (m_poFile == nullptr || m_poFile->Open() != STATUS_OK || m_poFile->Write(m_pBuf, n) < n) Abandon();
    } else if (n == 0) {
        m_bEnded = true;
        Close();
    }
}

void URLDumpC::OnReport(long p_Kind) {
    if (m_poStream == nullptr) return;
    switch (p_Kind) {
        case SR_ContentLength: OnContentLength(); break;
        case SR_ContentType: {
            delete[] m_sContentType;
            m_sContentType = StrDup(m_poStream->Parameter(SR_ContentType, 0));
            break;
        }
        case SR_Tail: {
            const ByteRangeLenT* start = reinterpret_cast<const ByteRangeLenT*>(m_poStream->Parameter(SR_Tail, 0));
            // A missing parameter counts as offset 0.
            const ByteRangeLenT offset = start != nullptr ? *start : 0;
            if (m_poFile != nullptr) m_poFile->SetOffset(static_cast<S64BitT>(offset));
            // Before data has arrived, a report sets the starting offset and the count to 1; later
            // ones add a range. With parts at 0 and 5000, the second report comes after the first
            // part's bytes and makes m_nRanges 2, while m_lInitialOffset stays 0.
            if (m_lTotalBytes == 0) {
                m_lInitialOffset = static_cast<unsigned long>(offset);
                m_nRanges = 1;
            } else {
                ++m_nRanges;
            }
            break;
        }
        case SR_UseTimeout:
            if (m_poFile != nullptr && m_poFile->Progress() != nullptr) m_poFile->Progress()->Update(true);
            break;
        case SR_LastModified:
            if (m_poFile != nullptr) {
                const char* date = m_poStream->Parameter(SR_LastModified, 0);
                m_poFile->SetLastModified(StringC(date, StringC::CC_SYS8));
            }
            break;
        default: break;
    }
}

// Leaves m_bEnded false, but Close clears m_poStream, so the destructor does not mark the writer a
// second time.
void URLDumpC::Abandon() {
    if (m_poFile != nullptr) m_poFile->Error(nullptr);
    Close();
}

bool URLDumpC::Oversized(unsigned long p_nBytes) {
    // Exactly the limit is allowed: with the default, 16777216 bytes pass and 16777217 fail. On
    // true the stream is gone, so the caller must return at once.
    if (p_nBytes <= m_nMaxBytes) return false;
    const std::string detail = "The content is larger than the download limit of " + std::to_string(m_nMaxBytes) +
                               " bytes (NetworkMaxDownloadSize)";
    ReportWithDetail(c_errDumpTooLarge, detail.c_str());
    Close();
    return true;
}

void URLDumpC::OnContentLength() {
    m_lContentLength = static_cast<off_t>(m_poStream->ContentLength());
    // The announced length is added to what has already arrived, so the parts of a ranged download
    // count together. An unknown length is left to the test in OnRead.
    if (m_lContentLength > 0 && Oversized(m_lTotalBytes + static_cast<unsigned long>(m_lContentLength))) return;
    if (m_poFile == nullptr) return;
    const char* dest = m_poFile->GetDestination();
    if (dest != nullptr && *dest != '\0') {
        const FileNameC name(StringC(dest, StringC::CC_SYS8));
        const LongLongT free = FileService()->diskFree(&name);
        if (m_lContentLength > free && m_poQuery != nullptr && m_poStringMgr != nullptr) {
            // Rounds the shortfall up to whole KB: 1 byte short asks for 1 KB, 1025 bytes short
            // for 2.
            const long kb = static_cast<long>((m_lContentLength - free + 1023) / 1024);
            const ngi_OutputStringC text = m_poStringMgr->FormOutputString(nullptr, c_msgDiskSpace, c_textDiskSpace, kb);
            const ngi_OutputStringC heading =
                m_poStringMgr->FormOutputString(nullptr, c_msgDiskSpaceHeading, c_textDiskSpaceHeading);
            if (m_poQuery->AskQuestion(c_answerYes | c_answerNo, c_answerYes, &text, &heading, nullptr, nullptr,
                                       nullptr) == c_answerNo) {
                // The user chose to stop, so the writer is marked failed without a log entry or an
                // error message.
                m_poFile->Error(nullptr);
                Close();
                return;
            }
        }
    }
    ngi_ProgressInteractionI* progress = m_poFile->Progress();
    // A maximum that is already set is kept, so the length of a later part does not replace it.
    if (progress != nullptr && progress->GetProgressMax() < 1) {
        progress->SetProgressMax(m_lContentLength > 0 ? m_lContentLength : 0);
        std::string text = progress->GetProgressText().GetText() != nullptr ? progress->GetProgressText().GetText() : "";
        // The text before the tab is kept and the file name after it replaced: "Loading\ta.jar"
        // becomes "Loading\tb.jar" for a URL ending in "/b.jar".
        text = text.substr(0, text.find('\t'));
        const char* slash = m_sUrl != nullptr ? std::strrchr(m_sUrl, '/') : nullptr;
        text += "\t";
        text += slash != nullptr ? slash + 1 : "";
        progress->SetProgressText(ngi_OutputStringC(text.c_str()));
    }
}
