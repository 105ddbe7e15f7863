#include "lkilib/lki_FileWriterC.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnString.h"
#include <ctime>
#include <memory>
#include <random>
#include <string>

#include "common/cmnlib/MD5.h"
#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/FileStreamC.h"
#include "common/file/IOStreamC.h"
#include "common/file/ReplacingWriterC.h"
#include "common/string/api/Sys8C.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "sxklib/sxk_FileIteratorC.h"

namespace {

FileNameC nameOf(const std::string& p_sPath) {
    return FileNameC(StringC(p_sPath.c_str(), StringC::CC_SYS8));
}

bool isDirectory(const std::string& p_sPath) {
    struct stat st;
    return ::stat(p_sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const int c_nTempAttempts = 16;  // names taken meanwhile by someone else

// A number for a temporary file's name that others cannot guess.
uint64_t tempNumber() {
    static std::mt19937_64 s_numbers{std::random_device{}()};
    return s_numbers();
}

const char c_textRefused[] = "The retrieved file is not the one expected: %1$s\n";
const char c_logRefused[] = "\x01\x01" "e\x01" "  Download failure: the retrieved file is not the one expected: %1$s";

}  // namespace

lki_FileWriterC::lki_FileWriterC(const char* p_sPathname, BooleanT p_bUnzip, BooleanT p_bCheck,
                                 ngi_ProgressInteractionI* p_poProgress,
                                 ngi_InformInteractionI* p_poInform,
                                 ngi_StringManagerI* p_poStringMgr)
    : lki_FileWriterI(p_poProgress, p_poInform, p_poStringMgr),
      m_bUnzip(p_bUnzip),
      m_bCheck(p_bCheck),
      m_sPathname(StrDup(p_sPathname)),
      m_bClean(true),
      m_bClosed(false),
      m_pFile(nullptr),
      m_nSize(0),
      m_poMD5_c(nullptr),
      m_sDigest(nullptr),
      m_poZStream(nullptr),
      m_pcOutBuf(nullptr),
      m_nOutBufLen(c_nOutBufLen),
      m_nZHeader(0),
      m_nZLen(0),
      m_nInitialProgress(0),
      m_nZFlags(0) {
    if (m_bUnzip) {
        m_pcOutBuf = new Byte[m_nOutBufLen];
        StartInflation();
    }
    if (m_bCheck) {
        m_poMD5_c = new MD5;
        m_sDigest = new char[33];
        m_sDigest[0] = '\0';
    }
    if (m_poProgress != nullptr) m_nInitialProgress = m_poProgress->GetProgress();
}

lki_FileWriterC::~lki_FileWriterC() {
    if (!m_bClosed) Close();
    DropTemp();
    delete m_pFile;
    EndInflation();
    delete[] m_pcOutBuf;
    delete m_poMD5_c;
    delete[] m_sDigest;
    delete[] m_sPathname;
}

const char* lki_FileWriterC::GetPartialDest() {
    return m_sTemp.empty() ? m_sPathname : m_sTemp.c_str();
}

IOStreamC* lki_FileWriterC::OpenTarget(bool p_bFresh) {
    FileServiceI* service = FileService();
    if (!p_bFresh) {
        return service->openFile(nameOf(m_sPathname), FMODE_OPENORCREATE, FACCESS_READWRITE,
                                 SHARE_READ, false);
    }
    // The file is made by the open that the writer then writes through, so
    // that nothing another user puts at the name is ever opened.
    const std::string base = std::string(Sys8C(nameOf(m_sPathname).getBase(StringC())));
    const std::string stem = CmnPathParent(m_sPathname) + "/." + base + ".";
    for (int attempt = 0; attempt < c_nTempAttempts; ++attempt) {
        const std::string path = stem + std::to_string(tempNumber()) + ".part";
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_sTemp = path;
            return new FileStreamC(fd, FMODE_CREATE, FACCESS_WRITE, SHARE_READ);
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

DataSinkStatusT lki_FileWriterC::Open() {
    if (m_sPathname == nullptr) return STATUS_OK;
    if (*m_sPathname == '\0') return STATUS_BAD_ARG;
    if (m_pFile != nullptr) return STATUS_OK;
    if (m_poProgress != nullptr) m_poProgress->Update(true);
    m_bClean = false;
    const bool fresh = m_nOffset < 1;
    m_pFile = OpenTarget(fresh);
    if (m_pFile != nullptr && !fresh) SetOffset(m_nOffset);
    if (m_pFile == nullptr) {
        const std::string dir = CmnPathParent(m_sPathname);
        if (!isDirectory(dir)) {
            sxk_FileIteratorC::MkDirTree(dir.c_str());
            // A directory that did not exist held no file to resume.
            m_pFile = fresh ? OpenTarget(true)
                            : FileService()->openFile(nameOf(m_sPathname), FMODE_CREATE,
                                                      FACCESS_WRITE, SHARE_READ, false);
        }
    }
    if (m_pFile == nullptr) return STATUS_BAD_DATA;
    m_nSize = 0;
    m_bSuccess = true;
    m_bClosed = false;
    m_bWriteFailed = false;
    m_bDiscard = false;
    return STATUS_OK;
}

void lki_FileWriterC::SetOffset(S64BitT p_nOffset) {
    m_bClean = false;
    if (m_poProgress != nullptr && m_nSize == 0) {
        m_poProgress->SetProgress(m_nInitialProgress + p_nOffset);
        m_poProgress->SetTimeBasepoint(time(nullptr), m_poProgress->GetProgress());
        m_poProgress->Update(true);
    }
    if (m_pFile != nullptr) {
        AutoRollbackErrorCheckpointC dropSeekError;
        m_pFile->seek(p_nOffset, FROM_BEGINNING);
    }
    m_nOffset = p_nOffset;
}

int lki_FileWriterC::Write(const char* p_aBuf, int p_nLen) {
    if ((m_sPathname != nullptr && m_pFile == nullptr) || p_aBuf == nullptr || p_nLen < 0) return -1;
    const Byte* bytes = reinterpret_cast<const Byte*>(p_aBuf);
    const size_t len = static_cast<size_t>(p_nLen);
    if (!m_bUnzip) return WriteRaw(bytes, len);
    return Inflate(bytes, len);
}

int lki_FileWriterC::WriteRaw(const Byte* p_aBuf, size_t p_nLen) {
    if (p_nLen == 0) return 0;
    if (m_poProgress != nullptr) m_poProgress->IncrementProgress(static_cast<LongLongT>(p_nLen));
    m_nSize += static_cast<LongLongT>(p_nLen);
    if (m_bCheck && m_nOffset == 0) m_poMD5_c->Update(p_aBuf, p_nLen);
    if (m_pFile != nullptr && failed(m_pFile->write(p_aBuf, p_nLen))) {
        m_bWriteFailed = true;
        return -1;
    }
    return static_cast<int>(p_nLen);
}

DataSinkStatusT lki_FileWriterC::Close() {
    if (m_bClosed) return STATUS_BAD_ARG;
    DataSinkStatusT result = m_bUnzip ? FinishInflation() : STATUS_OK;
    if (m_bCheck && m_nOffset == 0) {
        m_poMD5_c->Final();
        m_poMD5_c->Hex(m_sDigest);
    }
    if (m_poProgress != nullptr) m_poProgress->Update(true);
    if (!FinishFile() && result == STATUS_OK) result = STATUS_BAD_DATA;
    m_bClosed = true;
    m_bClean = false;
    return result;
}

void lki_FileWriterC::SetExpected(LongLongT p_nSize, const char* p_aDigest) {
    m_nExpectedSize = p_nSize > 0 ? p_nSize : 0;
    m_sExpectedDigest = p_aDigest != nullptr ? p_aDigest : "";
    if (m_sExpectedDigest.empty() || m_bCheck) return;
    m_bCheck = true;
    m_poMD5_c = new MD5;
    m_sDigest = new char[33];
    m_sDigest[0] = '\0';
}

bool lki_FileWriterC::AsExpected() {
    std::string why;
    if (m_nExpectedSize != 0 && m_nSize != m_nExpectedSize) {
        m_eRefused = SIZE_DIFF;
        why = std::to_string(m_nSize) + " bytes where " + std::to_string(m_nExpectedSize) + " were expected";
    } else if (!m_sExpectedDigest.empty() && strcasecmp(m_sExpectedDigest.c_str(), m_sDigest) != 0) {
        m_eRefused = DIGEST_DIFF;
        why = std::string("MD5 digest ") + m_sDigest + " where " + m_sExpectedDigest + " was expected";
    } else {
        return true;
    }
    log_LogManagerC::Instance().Log('G', 0, c_errWriterRefused, c_logRefused, why.c_str());
    InformError(c_errWriterRefused, c_textRefused, why.c_str());
    return false;
}

bool lki_FileWriterC::FinishFile() {
    if (m_pFile == nullptr) return true;
    // A failed write marks the retrieval failed: the file is short.
    if (m_bWriteFailed) m_bSuccess = false;
    m_eRefused = CHECK_OK;
    if (!m_sTemp.empty() && !m_bDiscard && m_bSuccess) AsExpected();
    const bool install = !m_sTemp.empty() && !m_bDiscard && m_bSuccess;
    bool ok = true;
    if (install || m_sTemp.empty()) {
        ok = succeeded(m_pFile->flush());
    }
    ok = succeeded(m_pFile->close()) && ok;
    delete m_pFile;
    m_pFile = nullptr;
    if (install) {
        ok = ok && succeeded(ReplaceFile(nameOf(m_sTemp), nameOf(m_sPathname)));
        if (ok) m_sTemp.clear();
    }
    DropTemp();
    if (!ok && m_bSuccess) {
        m_bSuccess = false;
        if (m_poInform != nullptr && m_poStringMgr != nullptr) {
            m_poInform->FlushErrorBuffer(nullptr, 0, nullptr, nullptr, nullptr);
        }
    }
    return ok;
}

void lki_FileWriterC::DropTemp() {
    if (m_sTemp.empty() || m_pFile != nullptr) return;
    const FileNameC temp = nameOf(m_sTemp);
    FileService()->remove(&temp, false, false);
    m_sTemp.clear();
}

void lki_FileWriterC::InformError(ErrorT p_nCode, const char* p_sFormat, ...) {
    m_bSuccess = false;
    m_bClean = false;
    if (p_nCode == 0 && p_sFormat == nullptr) return;
    if (m_poInform == nullptr || m_poStringMgr == nullptr) return;
    va_list args;
    va_start(args, p_sFormat);
    ErrorVA(p_nCode, p_sFormat, args);
    va_end(args);
    m_poInform->FlushErrorBuffer(nullptr, 0, nullptr, nullptr, nullptr);
}

lki_FileWriterI::CheckResultT lki_FileWriterC::Check(LongLongT p_nSize, const char* p_aDigest) {
    if (m_sPathname == nullptr) return SIZE_DIFF;
    if (!m_bClosed) {
        CMN_ASSERT_MSG(false, "lki_FileWriterC::Check on an open file");
        return SIZE_DIFF;
    }
    if (m_eRefused != CHECK_OK) return m_eRefused;
    m_bClean = false;
    const FileNameC target = nameOf(m_sPathname);
    const LongLongT size = FileService()->length(&target, nullptr);
    if (m_nOffset != 0 || m_nSize != size) {
        m_nSize = size;
        if (m_bCheck) {
            m_poMD5_c->Initial();
            if (m_poMD5_c->CalcFile(m_sPathname) == MD5_SUCCESS) {
                m_poMD5_c->Hex(m_sDigest);
            } else {
                m_sDigest[0] = '\0';
            }
        }
    }
    if (p_nSize != 0 && p_nSize != m_nSize) return SIZE_DIFF;
    if (m_bCheck && p_aDigest != nullptr && *p_aDigest != '\0' &&
        strcasecmp(p_aDigest, m_sDigest) != 0) {
        return DIGEST_DIFF;
    }
    return CHECK_OK;
}

void lki_FileWriterC::Reset() {
    if (m_bClean) return;
    if (!m_bClosed) {
        // What arrived so far is not a finished file: it is not installed.
        m_bDiscard = true;
        Close();
    }
    m_bClosed = false;
    m_bDiscard = false;
    m_bWriteFailed = false;
    m_eRefused = CHECK_OK;
    m_nSize = 0;
    m_nZHeader = 0;
    m_nZLen = 0;
    m_nZFlags = 0;
    if (m_bUnzip) {
        EndInflation();
        StartInflation();
    }
    if (m_bCheck) {
        m_poMD5_c->Initial();
        m_sDigest[0] = '\0';
    }
    SetOffset(0);
    m_bSuccess = true;
    m_bClean = true;
}

BooleanT lki_FileWriterC::Remove() {
    m_bClean = false;
    SetLastModified(StringC());
    if (m_sPathname == nullptr) return false;
    const FileNameC target = nameOf(m_sPathname);
    FileServiceI* service = FileService();
    return service->exists(&target) && service->remove(&target, false, false);
}

LongLongT lki_FileWriterC::WriteFrom(IOStreamC* p_poSrc, LongLongT p_offset, size_t p_len) {
    if (p_poSrc == nullptr) return -1;
    AutoRollbackErrorCheckpointC dropErrors;
    if (p_poSrc->seek(p_offset, FROM_BEGINNING) < 0) return -1;
    unsigned char piece[4096];
    LongLongT copied = 0;
    for (;;) {
        size_t want = sizeof(piece);
        if (p_len != 0) {
            const size_t left = p_len - static_cast<size_t>(copied);
            if (left == 0) break;
            if (left < want) want = left;
        }
        const auto got = p_poSrc->read(piece, static_cast<FileXferT>(want));
        if (got < 1) break;
        const int written = Write(reinterpret_cast<const char*>(piece), static_cast<int>(got));
        if (written < 0) return written;
        copied += got;
    }
    return copied;
}
