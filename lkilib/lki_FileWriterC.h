// lki_FileWriterC: writes a retrieval into one destination file, optionally
// inflating a gzip stream and keeping an MD5 digest, and advances the
// caller's progress display.
//
// A retrieval from offset 0 goes to a unique temporary file beside the
// destination (mode 0600, created exclusively without following a link,
// written through the descriptor that made it); Close forces it to the disk
// and renames it over the destination only when nothing failed and the
// file has the size and digest expected of it (SetExpected), so a failed
// retrieval leaves an older file whole. A resumed retrieval (offset 1 or
// more) continues the destination itself.
//
// Inflation checks the whole gzip member: header, deflate data and the
// trailer's CRC-32 and length. Corrupt data, a wrong trailer or a stream
// closed before its end fail the write with 0xE06B0385.
#pragma once

#include <cstdint>
#include <string>

#include <zlib.h>

#include "lkilib/lki_FileWriterI.h"

class IOStreamC;
class MD5;

constexpr ErrorT c_errWriterInflate = 0xE06B0385;  // the stream cannot be inflated
constexpr ErrorT c_errWriterNotGzip = 0xE06B0386;  // the stream is not gzip
constexpr ErrorT c_errWriterRefused = 0xE06B0387;  // not the size or digest expected

class lki_FileWriterC : public lki_FileWriterI {
public:
    static constexpr size_t c_nOutBufLen = 4096;

    // A null path gives a writer that only counts, digests and reports
    // progress. None of the interactions is owned; each may be null.
    lki_FileWriterC(const char* p_sPathname, BooleanT p_bUnzip, BooleanT p_bCheck,
                    ngi_ProgressInteractionI* p_poProgress, ngi_InformInteractionI* p_poInform,
                    ngi_StringManagerI* p_poStringMgr);
    ~lki_FileWriterC() override;
    lki_FileWriterC(const lki_FileWriterC&) = delete;
    lki_FileWriterC& operator=(const lki_FileWriterC&) = delete;

    // Opens the file on the first call; later calls while it is open do nothing.
    DataSinkStatusT Open() override;
    // The bytes taken (p_nLen with inflation), or -1.
    int Write(const char* p_aBuf, int p_nLen) override;
    DataSinkStatusT Close() override;
    void Error(const char* p_sError) override { InformError(0, p_sError); }
    const char* GetDestination() override { return m_sPathname; }
    void SetOffset(S64BitT p_nOffset) override;
    // The temporary file while a retrieval from offset 0 is open, else the destination.
    const char* GetPartialDest() override;
    // After a Close that refused the file (SetExpected), the refusal's
    // answer: the destination is not what was received.
    CheckResultT Check(LongLongT p_nSize, const char* p_aDigest) override;
    // The size (0: any) and MD5 digest (null or empty: any) a retrieval
    // from offset 0 must have before it replaces the destination; a file
    // that differs is refused with c_errWriterRefused and removed. A digest
    // turns checking on; set both before the first Write.
    void SetExpected(LongLongT p_nSize, const char* p_aDigest);
    BooleanT Remove() override;
    void Reset() override;

    // The file is in place once Close succeeded: nothing more to do.
    DataSinkStatusT Install() { return STATUS_OK; }
    // Copies p_len bytes (0: to the end) of p_poSrc from p_offset through
    // Write; the bytes copied, or the negative result that ended the copy.
    LongLongT WriteFrom(IOStreamC* p_poSrc, LongLongT p_offset, size_t p_len);
    // Marks the writer failed; with a code or a text, records the message in
    // the error buffer and shows it through the inform interaction.
    void InformError(ErrorT p_nCode, const char* p_sFormat, ...);

    LongLongT Size() const { return m_nSize; }
    // 32 lower-case hex digits after Close or Check with checking, else empty.
    const char* Digest() const { return m_bCheck ? m_sDigest : ""; }

    BooleanT m_bUnzip;
    BooleanT m_bCheck;
    char* m_sPathname;
    BooleanT m_bClean;
    BooleanT m_bClosed;
    IOStreamC* m_pFile;
    LongLongT m_nSize;
    MD5* m_poMD5_c;
    char* m_sDigest;
    z_stream* m_poZStream;
    Byte* m_pcOutBuf;
    size_t m_nOutBufLen;
    int16_t m_nZHeader;
    long m_nZLen;
    LongLongT m_nInitialProgress;

    // The gzip flag byte, kept between header parser calls.
    unsigned char m_nZFlags;

private:
    // Bytes of the buffer that belonged to the gzip header, or -1.
    int ParseGzipHeader(const unsigned char* p_aBuf, size_t p_nLen);
    int Inflate(const unsigned char* p_aBuf, size_t p_nLen);
    // Collects the 8 trailer bytes and compares them; false on a mismatch.
    bool TakeTrailer(const unsigned char*& p_aBuf, size_t& p_nLen);
    int WriteRaw(const Byte* p_aBuf, size_t p_nLen);
    void StartInflation();
    void EndInflation();
    DataSinkStatusT FinishInflation();
    IOStreamC* OpenTarget(bool p_bFresh);
    // Ends the file: installs the temporary file, or removes it.
    bool FinishFile();
    // Whether what was received is what SetExpected asked for; a refusal
    // is reported and marks the writer failed.
    bool AsExpected();
    void DropTemp();

    std::string m_sTemp;          // the temporary file of a fresh retrieval
    bool m_bWriteFailed = false;  // a write to the file failed since Open
    bool m_bDiscard = false;      // Close removes the temporary file (Reset)
    bool m_bZFailed = false;      // the gzip stream was refused; reported once
    bool m_bZEnded = false;       // the deflate data ended
    uint32_t m_nCrc = 0;          // CRC-32 of the inflated bytes
    uint32_t m_nInflated = 0;     // their count modulo 2^32
    unsigned char m_aTrailer[8] = {};
    size_t m_nTrailerLen = 0;
    LongLongT m_nExpectedSize = 0;  // 0: any
    std::string m_sExpectedDigest;  // empty: any
    CheckResultT m_eRefused = CHECK_OK;  // why Close refused the file
};
