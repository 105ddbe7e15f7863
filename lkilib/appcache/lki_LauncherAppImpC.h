// lki_LauncherAppImpC: the launcher application record.
#pragma once

#include "lkilib/appcache/lki_LauncherAppC.h"

class lki_LauncherAppImpC : public lki_LauncherAppC {
public:
    // Name and title empty; version, copyright and cache directory null.
    lki_LauncherAppImpC();
    ~lki_LauncherAppImpC() override;
    lki_LauncherAppImpC(const lki_LauncherAppImpC&) = delete;
    lki_LauncherAppImpC& operator=(const lki_LauncherAppImpC&) = delete;

    const char* GetName() const override { return m_sName; }
    const char* GetTitle() const override { return m_sTitle; }
    long long GetNumFiles() const override { return m_nNumFiles; }
    long long GetSize() const override { return m_nSize; }
    JexStringC GetStore() const override { return m_sStore; }
    const char* GetVersion() const override { return m_sVersion; }
    const char* GetCopyright() const override { return m_sCopyright; }
    const char* GetCacheDir() const override { return m_sCacheDir; }

    // Each replaces the text by a copy; null stays null.
    void SetName(const char* p_sName);
    void SetTitle(const char* p_sTitle);
    void SetVersion(const char* p_sVersion);
    void SetCopyright(const char* p_sCopyright);
    void SetCacheDir(const char* p_sDir);
    void SetStore(const JexStringC& p_sStore) { m_sStore = p_sStore; }
    void SetNumFiles(long p_nNumFiles) { m_nNumFiles = p_nNumFiles; }
    void SetSize(long p_nSize) { m_nSize = p_nSize; }

private:
    char* m_sName;
    char* m_sTitle;
    long long m_nNumFiles;
    long long m_nSize;
    JexStringC m_sStore;
    char* m_sVersion;
    char* m_sCopyright;
    char* m_sCacheDir;
};
