// URLDumpC: connects one download stream to a retrieved-file writer. It
// opens the URL, hands every block that arrives to the writer, tells it the
// offsets and dates the server reports, warns the user when the disk is too
// small for the announced content, and turns every network, HTTP and TLS
// error into a log entry and a user message.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "common/error/api/ErrorTypes.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/StreamWatcherC.h"

class ByteRangesI;
class HTTPKerberosAuthoriserC;
class NTLMAuthoriserC;
class NTLMShareAuthoriserC;
class URLC;
class URLGetC;
class lki_FileWriterI;
class ngi_AuthRequestInteractionI;
class ngi_InformInteractionI;
class ngi_QueryInteractionI;
class ngi_StringManagerI;
class sxkAuthoriserC;

constexpr ErrorT c_errDumpBadURL = 0xE0500006;   // the URL cannot be retrieved
constexpr ErrorT c_errDumpTooLarge = 0xE0500028; // the content is larger than the size limit

// Slot order: destructor, Observe, Watching, Open, Close.
class URLDumpC : public StreamWatcherC {
public:
    static constexpr size_t c_nBufLen = 16384;
    static constexpr int c_nWatchMask = 115;  // connect, read, error, close, report
    static constexpr unsigned long c_nDefaultMaxBytes = 16 * 1024 * 1024;

    // None of the pointers is owned; p_poFile must outlive the object.
    URLDumpC(lki_FileWriterI* p_poFile, ngi_AuthRequestInteractionI* p_poAuth, ngi_InformInteractionI* p_poInform,
             ngi_QueryInteractionI* p_poQuery, ngi_StringManagerI* p_poStringMgr);
    // Closes; a transfer that had not ended marks the writer failed first.
    ~URLDumpC() override;
    URLDumpC(const URLDumpC&) = delete;
    URLDumpC& operator=(const URLDumpC&) = delete;

    void Observe(EventStreamC* s, StrNotifyT event, long arg) override;
    StrNotifyT Watching(EventStreamC*) override { return static_cast<StrNotifyT>(c_nWatchMask); }
    // Starts the download of p_sUrl (relative to p_sContext when given),
    // only of the ranges when given (not owned). A URL that cannot be
    // composed, or a stream that fails at once, is reported.
    virtual void Open(const char* p_sUrl, const char* p_sContext, ByteRangesI* p_poRanges);
    // Ends the stream and closes the writer.
    virtual void Close();

    // Restarts the stream at an offset; false without a stream or when it refuses.
    BooleanT SetOffset(unsigned long offset);
    // Logs the error, shows it to the user unless it is a cancellation, and
    // marks the writer failed.
    void ReportError(ErrorT err_code);
    // The most bytes the download may bring (c_nDefaultMaxBytes unless
    // set): an announced length above it fails at once, content that grows
    // past it fails when it does, with c_errDumpTooLarge.
    void SetMaxBytes(unsigned long p_nMax) { m_nMaxBytes = p_nMax; }

    const char* URL() const { return m_sUrl; }
    const char* ContentType() const { return m_sContentType; }
    ErrorT GetLastError() const { return m_nLastError; }
    size_t GetNumRanges() const { return m_nRanges; }
    unsigned long GetInitialOffset() const { return m_lInitialOffset; }
    unsigned long GetTotalBytes() const { return m_lTotalBytes; }

    NetParamC m_oParams;
    lki_FileWriterI* m_poFile;
    URLC* m_poUrl;
    char* m_sUrl;
    URLGetC* m_poStream;
    size_t m_nBufLen;
    char* m_pBuf;
    size_t m_nRanges;
    unsigned long m_lInitialOffset;
    unsigned long m_lTotalBytes;
    ngi_InformInteractionI* m_poInform;
    ngi_QueryInteractionI* m_poQuery;
    ngi_StringManagerI* m_poStringMgr;
    off_t m_lContentLength;
    char* m_sContentType;
    sxkAuthoriserC* m_poBasicAuth;
    NTLMAuthoriserC* m_poNTLMAuth;
    NTLMShareAuthoriserC* m_poNTLMShareAuth;
    HTTPKerberosAuthoriserC* m_poKerbAuth;
    ErrorT m_nLastError;

private:
    void EndStream();
    void OnRead();
    void OnReport(long p_Kind);
    void OnContentLength();
    void ShowError(ErrorT p_Code, const char* p_Detail);
    // ReportError with p_Detail as the detail text.
    void ReportWithDetail(ErrorT p_Code, const char* p_Detail);
    // Fails the download with c_errDumpTooLarge when p_nBytes pass the limit.
    bool Oversized(unsigned long p_nBytes);
    // Marks the writer failed and ends the transfer: the file is not whole.
    void Abandon();

    bool m_bEnded = false;  // the data ended or an error was reported
    unsigned long m_nMaxBytes = c_nDefaultMaxBytes;
};
