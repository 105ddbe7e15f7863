#include "weblib/WebFileC.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>

#include "common/cmnlib/MD5.h"
#include "common/cmnlib/assert.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/isolib/IsoTimeC.h"
#include "weblib/WebAppC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebKeywords.h"
#include "weblib/WebText.h"

namespace {

const char c_sEmptyMD5[] = "d41d8cd98f00b204e9800998ecf8427e";

bool ReadSize(const char* p_sValue, int64_t& p_nOut) {
    unsigned long long n = 0;
    if (p_sValue == nullptr || *p_sValue == '\0' ||
        !webtext::ReadUnsigned(p_sValue, static_cast<unsigned long long>(INT64_MAX), n))
        return false;
    p_nOut = static_cast<int64_t>(n);
    return true;
}

// Three numbers separated by p_cSep, each read with an overflow check.
bool ReadTriple(const char* p_s, char p_cSep, int p_aOut[3]) {
    if (p_s == nullptr) return false;
    for (int i = 0; i < 3; ++i) {
        unsigned long long n = 0;
        if (!webtext::ReadUnsigned(p_s, 100000, n)) return false;
        p_aOut[i] = static_cast<int>(n);
        while (webtext::IsBlank(*p_s)) ++p_s;
        while (*p_s >= '0' && *p_s <= '9') ++p_s;
        if (i < 2) {
            if (*p_s != p_cSep) return false;
            ++p_s;
        }
    }
    return true;
}

}  // namespace

void WebFileC::Init(WebAppC* p_pCache, const char* p_sPackFile) {
    rec.typ = LINE_FILE;
    cache_p = p_pCache;
    url_p = nullptr;
    file_size = xfer_size = update_size = position = 0;
    flags = 0;
    m_nBlockSize = 0;
    digest[0] = '\0';
    m_sPackFile = webtext::Dup(p_sPackFile);
    m_sStageName = m_sZipStageName = m_sFullName = nullptr;
}

WebFileC::WebFileC(const char* p_sBuf, WebAppC* p_pCache, const char* p_sPackFile)
    : WebHdrC(p_sBuf) {
    Init(p_pCache, nullptr);
    if (Name() == nullptr || *Name() == '\0') {
        WebReport(c_errWebNoName);
        return;
    }
    flags |= c_nValid;
    IncorporateTags();
    m_sPackFile = webtext::Dup(p_sPackFile);
}

WebFileC::WebFileC(const WebHeaderT* p_pHdr, const char* p_sPackFile) : WebHdrC(p_pHdr) {
    Init(nullptr, p_sPackFile);
    flags |= c_nValid;
    IncorporateTags();
}

WebFileC::WebFileC(const char* p_sFileName, uint32_t p_nFlags, const char* p_sUrl,
                   const char* p_sMimeType)
    : WebHdrC(MRL_HDR_FILE, p_sFileName) {
    Init(nullptr, nullptr);
    flags = p_nFlags;
    url_p = webtext::Dup(p_sUrl);
    if (p_sMimeType != nullptr) AddTag(MRL_TAG_TYPE, p_sMimeType);
}

WebFileC::~WebFileC() {
    delete[] url_p;
    delete[] m_sPackFile;
    delete[] m_sStageName;
    delete[] m_sZipStageName;
    delete[] m_sFullName;
}

void WebFileC::SetNeeded(BooleanT p_bNeeded) {
    flags = p_bNeeded ? (flags | c_nNeeded) : (flags & ~c_nNeeded);
}

void WebFileC::GetPosition(FILE* p_fp) {
    const long long at = p_fp != nullptr ? ftello(p_fp) : -1;
    position = at >= 0 ? at : 0;
}

WebFileC* WebFileC::NextFile() const {
    for (WebLineC* l = next_p; l != nullptr; l = l->Next()) {
        if (l->Type() == LINE_FILE) return static_cast<WebFileC*>(l);
    }
    return nullptr;
}

BooleanT WebFileC::SameName(const WebFileC* p_pOther) const {
    if (p_pOther == nullptr || Name() == nullptr || p_pOther->Name() == nullptr) return 0;
    return strcmp(Name(), p_pOther->Name()) == 0;
}

void WebFileC::CheckVersion(const char* p_sVersion) {
    const char* method = GetTag(MRL_TAG_VERSIONMETHOD);
    if (webtext::IEqual(method, MRL_VAL_FREEFORM)) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(p_sVersion); *p; ++p) {
            if (*p < 0x20 || *p == 0x7F) {
                WebReport(c_errWebBadVersionChar, static_cast<int>(*p), MRL_VAL_FREEFORM, Name());
                return;
            }
        }
        return;
    }
    if (method != nullptr && !webtext::IEqual(method, MRL_VAL_MIRELTA) &&
        !webtext::IEqual(method, MRL_VAL_SARNIX))
        return;
    const char* p = p_sVersion;
    for (int part = 0; part < 2; ++part) {
        while (webtext::IsBlank(*p)) ++p;
        if (*p == '+' || *p == '-') ++p;
        while (*p >= '0' && *p <= '9') ++p;
        const char expected = part == 0 ? '.' : '\0';
        if (*p != expected) {
            WebReport(c_errWebBadVersionChar, static_cast<int>(static_cast<unsigned char>(*p)),
                      "Major.Minor", Name());
            return;
        }
        if (part == 0) ++p;
    }
}

void WebFileC::IncorporateTags() {
    flags |= c_nNeeded;
    const WebTagListT& tags = Tags();
    for (int32_t i = 0; i < tags.num_elem; ++i) {
        const char* tag = tags.value[i].tag;
        const char* val = tags.value[i].val;
        const bool present = val != nullptr && *val != '\0';
        bool unreadable = false;
        if (webtext::IEqual(tag, MRL_TAG_VERSION)) {
            if (val == nullptr) {
                unreadable = true;
            } else {
                CheckVersion(val);
            }
        } else if (webtext::IEqual(tag, MRL_TAG_ENCODING)) {
            if (webtext::IEqual(val, MRL_VAL_NONE)) {
                flags &= ~c_nCompressed;
            } else if (webtext::IEqual(val, MRL_VAL_GZIP)) {
                flags |= c_nCompressed;
            } else {
                unreadable = true;
            }
        } else if (webtext::IEqual(tag, MRL_TAG_SIZE)) {
            unreadable = !ReadSize(val, file_size);
        } else if (webtext::IEqual(tag, MRL_TAG_XFERSIZE)) {
            unreadable = !ReadSize(val, xfer_size);
        } else if (webtext::IEqual(tag, MRL_TAG_BLOCKSIZE)) {
            unsigned long long n = 0;
            unreadable = !present || !webtext::ReadUnsigned(val, UINT32_MAX, n);
            if (!unreadable) m_nBlockSize = static_cast<uint32_t>(n);
        } else if (webtext::IEqual(tag, MRL_TAG_MD5)) {
            if (present) {
                strncpy(digest, val, 32);
                digest[32] = '\0';
            } else {
                unreadable = true;
            }
        } else if (webtext::IEqual(tag, MRL_TAG_HREF)) {
            flags |= c_nRemote;
            if (present) {
                webtext::Assign(url_p, val);
            } else {
                unreadable = true;
            }
        } else if (webtext::IEqual(tag, MRL_TAG_REDUNDANT)) {
            flags &= ~c_nNeeded;
        } else if (webtext::IEqual(tag, MRL_TAG_ACTION)) {
            if (webtext::IEqual(val, MRL_VAL_AUTHENTICODE)) flags &= ~c_nNeeded;
        } else if (webtext::IEqual(tag, MRL_TAG_UPDATEHREF)) {
            flags |= c_nUpdateHref;
            unreadable = !present;
        }
        if (unreadable) WebReport(c_errWebCannotRead, tag, Name());
    }
    if (file_size == 0 && (flags & c_nRemote) != 0 && webtext::IEqual(digest, c_sEmptyMD5)) {
        flags &= ~(c_nCompressed | c_nRemote);
        xfer_size = 0;
    }
}

const char* WebFileC::FullName() {
    if (m_sFullName != nullptr) return m_sFullName;
    CMN_ASSERT_MSG(Name() != nullptr && cache_p != nullptr, "l_sName && cache_p");
    if (Name() == nullptr || cache_p == nullptr) return Name();
    if (Name()[0] == '/') {
        m_sFullName = webtext::Dup(Name());
    } else {
        m_sFullName = webtext::Dup(webtext::JoinPath(cache_p->CacheDir(), Name()).c_str());
    }
    return m_sFullName;
}

long long WebFileC::LastMod() const {
    int date[3];
    int clock[3];
    if (!ReadTriple(GetTag(MRL_TAG_MODDATE), '-', date) ||
        !ReadTriple(GetTag(MRL_TAG_MODTIME), ':', clock))
        return -1;
    const IsoTimeC::ZoneE zone = IsUTCTime() ? IsoTimeC::UTC : IsoTimeC::Local;
    IsoDateTimeC when(date[0], date[1], date[2], clock[0], clock[1], clock[2], zone,
                      c_isoNoOffset);
    time_t t = 0;
    if (!when.Get(&t)) return -1;
    return static_cast<long long>(t);
}

BooleanT WebFileC::RightSize(const char* p_sName, long long p_nSize) const {
    if (file_size == 0 || file_size == p_nSize) return 1;
    if (m_sStageName != nullptr && p_sName != nullptr && strcmp(m_sStageName, p_sName) == 0)
        return 0;
    return FindTag(MRL_TAG_ALTERABLE) != nullptr;
}

BooleanT WebFileC::RightFile(const char* p_sName) {
    const char* name = p_sName != nullptr ? p_sName : FullName();
    struct stat st;
    if (name == nullptr || stat(name, &st) != 0) return 0;
    const long long length = static_cast<long long>(st.st_size);
    if (FindTag(MRL_TAG_CHECKMD5) == nullptr)
        return RightSize(name, length) || IsWinAligned(name);
    if (!RightSize(name, length)) return 0;
    if (FindTag(MRL_TAG_ALTERABLE) != nullptr &&
        (m_sStageName == nullptr || strcmp(m_sStageName, name) != 0))
        return 1;
    char hex[33];
    if (MD5::HexMD5(name, hex) != MD5_SUCCESS) return 0;
    return webtext::IEqual(hex, digest);
}

WebFileC::MD5ComparisonResultT WebFileC::CompareMD5(const WebFileC* p_pOther) const {
    if (p_pOther == nullptr) return MD5_COULD_NOT_COMPARE;
    const char* mine = GetTag(MRL_TAG_MD5);
    const char* theirs = p_pOther->GetTag(MRL_TAG_MD5);
    if (mine == nullptr || theirs == nullptr || strlen(mine) != 32 || strlen(theirs) != 32)
        return MD5_COULD_NOT_COMPARE;
    return webtext::IEqual(mine, theirs) ? MD5_IDENTICAL : MD5_DIFFERENT;
}

void WebFileC::SetStageName(const char* p_sName) {
    if (m_sStageName != nullptr && p_sName != nullptr && strcmp(m_sStageName, p_sName) == 0)
        return;
    webtext::Assign(m_sStageName, p_sName);
    delete[] m_sZipStageName;
    m_sZipStageName = nullptr;
    if (m_sStageName == nullptr) return;
    const char* slash = strrchr(m_sStageName, '/');
    const char* last = slash != nullptr ? slash + 1 : m_sStageName;
    const char* stg = strstr(last, "stg");
    if (stg == nullptr || !(stg[3] >= '0' && stg[3] <= '9')) return;
    m_sZipStageName = webtext::Dup(m_sStageName);
    m_sZipStageName[stg - m_sStageName + 2] = 'z';
}

void WebFileC::RenameToNative(BooleanT p_bExpand) { WebHdrC::RenameToNative(p_bExpand); }

bool WebFileC::Write(FILE* p_fp, char p_cNewline) {
    const WebTagT* source = FindTag(MRL_TAG_SOURCE);
    if (source == nullptr) return WebLineC::Write(p_fp, p_cNewline);
    char* kept = webtext::Dup(source->val);
    DeleteTag(MRL_TAG_SOURCE);
    const bool ok = WebLineC::Write(p_fp, p_cNewline);
    AddTag(MRL_TAG_SOURCE, kept);
    delete[] kept;
    Calculate();
    return ok;
}

char* WebFileC::StripAppName(const char* p_sName) {
    std::string name = p_sName != nullptr ? p_sName : "";
    while (!name.empty() && name.back() == '.') name.pop_back();
    const size_t dot = name.rfind('.');
    return webtext::Dup(dot == std::string::npos ? name.c_str() : name.c_str() + dot + 1);
}
