// File entries of a contents index: "File", "Font", "SAFile" and "InstFile"
// lines. An entry holds the file's name, sizes, digest, download address and
// version from its tags, checks a file on disk against them and compares its
// version with the cached entry of the same file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/string/api/BasicTypes.h"
#include "weblib/WebHdrC.h"

class WebAppC;

enum SxVersionComparisonT {
    SX_VER_IDENTICAL = 0,
    SX_VER_COMPATIBLE = 1,
    SX_VER_UPGRADE = 2,
    SX_VER_DOWNGRADE = 3,
    SX_VER_DIFFERENT = 4,
    SX_VER_ERROR = 5
};

// The entry point of a versioning library: the entry's full path, the cached
// version and the entry's version (either may be null). It answers a
// SxVersionComparisonT value as a C int; a library may answer any number.
typedef int (*SxCompareVersionFPT)(const char*, const char*, const char*);

class WebFileC : public WebHdrC {
public:
    enum WebFileTypeT { REGULAR_FILE = 0, SALES_AGENT_FILE = 1, INSTALL_FILE = 2 };
    enum MD5ComparisonResultT { MD5_IDENTICAL = 0, MD5_DIFFERENT = 1, MD5_COULD_NOT_COMPARE = 2 };

    static constexpr uint32_t c_nValid = 0x1;
    static constexpr uint32_t c_nCompressed = 0x2;
    static constexpr uint32_t c_nRemote = 0x4;
    static constexpr uint32_t c_nNeeded = 0x8;
    static constexpr uint32_t c_nUpdateHref = 0x1000;
    static constexpr uint32_t c_nUTCTime = 0x2000;

    WebFileC(const char* p_sBuf, WebAppC* p_pCache, const char* p_sPackFile);
    WebFileC(const WebHeaderT* p_pHdr, const char* p_sPackFile);
    WebFileC(const char* p_sFileName, uint32_t p_nFlags, const char* p_sUrl,
             const char* p_sMimeType);
    ~WebFileC() override;

    // Writes the line without its "source" tag, which then goes last.
    bool Write(FILE* p_fp, char p_cNewline) override;
    void RenameToNative(BooleanT p_bExpand) override;
    virtual WebFileTypeT WebFileType() const { return REGULAR_FILE; }

    const char* Name() const { return Value(); }
    const char* Version() const { return GetTag("version"); }
    const char* Digest() const { return digest; }
    BooleanT Invalid() const { return (flags & c_nValid) == 0; }
    BooleanT IsRemote() const { return (flags & c_nRemote) != 0; }
    BooleanT IsUTCTime() const { return (flags & c_nUTCTime) != 0; }
    void SetNeeded(BooleanT p_bNeeded);
    void SetCache(WebAppC* p_pCache) { cache_p = p_pCache; }
    // Stores the stream's current position as the offset of the data.
    void GetPosition(FILE* p_fp);
    WebFileC* NextFile() const;
    BooleanT SameName(const WebFileC* p_pOther) const;

    void IncorporateTags();
    const char* FullName();
    // Seconds since the epoch from "modDate" and "modTime"; -1 when missing.
    long long LastMod() const;
    BooleanT RightFile(const char* p_sName);
    BooleanT RightSize(const char* p_sName, long long p_nSize) const;
    MD5ComparisonResultT CompareMD5(const WebFileC* p_pOther) const;
    SxVersionComparisonT SameVersion(const WebFileC* p_pCached);
    SxVersionComparisonT Audit(SxVersionComparisonT p_eResult, const WebFileC* p_pCached) const;
    void SetStageName(const char* p_sName);
    BooleanT IsWinAligned(const char*) const { return 0; }

    // A new[] text: the part after the last '.' (trailing dots dropped).
    static char* StripAppName(const char* p_sName);
    // "%ld.%ld" read with overflow checks; missing numbers give 0.
    static void ScanMajorMinorVersion(const char* p_sVersion, unsigned long& p_nMajor,
                                      unsigned long& p_nMinor);
    static SxVersionComparisonT CompareMajorMinorVersions(const char* p_sCached,
                                                          const char* p_sVersion,
                                                          MD5ComparisonResultT p_eMD5,
                                                          BooleanT p_bAlterable);
    static SxVersionComparisonT CompareFreeFormVersions(const char* p_sCached,
                                                        const char* p_sVersion,
                                                        MD5ComparisonResultT p_eMD5,
                                                        BooleanT p_bAlterable);
    static SxVersionComparisonT CompareWinPEVersions(const char* p_sPath, const char* p_sCached,
                                                     const char* p_sVersion,
                                                     MD5ComparisonResultT p_eMD5,
                                                     BooleanT p_bAlterable);

    WebAppC* cache_p;
    char* url_p;
    int64_t file_size;
    int64_t xfer_size;
    int64_t update_size;
    uint32_t flags;
    uint32_t m_nBlockSize;
    int64_t position;
    char digest[33];
    char* m_sPackFile;
    char* m_sStageName;
    char* m_sZipStageName;
    char* m_sFullName;

private:
    void Init(WebAppC* p_pCache, const char* p_sPackFile);
    void CheckVersion(const char* p_sVersion);
    SxVersionComparisonT CompareByLibrary(char* p_sMethod, const char* p_sCached,
                                          MD5ComparisonResultT p_eMD5, bool p_bAlterable);
};

class WebSalesAgentFileC : public WebFileC {
public:
    WebSalesAgentFileC(const char* p_sBuf, WebAppC* p_poCache, const char* p_sPackFile)
        : WebFileC(p_sBuf, p_poCache, p_sPackFile) {}
    ~WebSalesAgentFileC() override {}
    WebFileTypeT WebFileType() const override { return SALES_AGENT_FILE; }
};

class WebInstallFileC : public WebFileC {
public:
    WebInstallFileC(const char* p_sBuf, WebAppC* p_poCache, const char* p_sPackFile)
        : WebFileC(p_sBuf, p_poCache, p_sPackFile) {}
    ~WebInstallFileC() override {}
    WebFileTypeT WebFileType() const override { return INSTALL_FILE; }
};
