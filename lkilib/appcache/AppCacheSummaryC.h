// AppCacheSummaryC: the launcher's application cache: one directory per
// cached application below each store directory, each with a contents
// index "contents.sxc" whose headers give its title, version and copyright.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/string/api/StringC.h"

class lki_LauncherAppC;
class lki_LauncherAppListC;
class sxk_ListIteratorC;

class AppCacheSummaryC {
public:
    // Makes the root (CacheDirectory) and its store directories and sets
    // CalloutAppCache, PublicAppCache and PrivateAppCache; false when a
    // directory it needed is missing (then no variable is set). A user name
    // that cannot name one directory gives no private store: the private
    // variable takes the public value.
    static bool Initialize();
    // Always true; the singleton lives on.
    static bool Finalize();
    // The singleton, made and loaded on first use.
    static AppCacheSummaryC* Instance();

    AppCacheSummaryC();
    ~AppCacheSummaryC();
    AppCacheSummaryC(const AppCacheSummaryC&) = delete;
    AppCacheSummaryC& operator=(const AppCacheSummaryC&) = delete;

    void Load();
    void Unload();
    void Reload();
    void LoadFromStore(StringC p_sDirectory, StringC p_sStore);
    // A new record (the caller owns it) from the application's index.
    lki_LauncherAppC* CreateCachedApp(const char* p_sDirectory, const char* p_sName, StringC p_sStore);
    // The summary owns what it adds; a record equal to a listed one (same
    // name and store, ignoring case) is not added and stays the caller's.
    bool Add(lki_LauncherAppC& p_oApp);
    // Unlinks without freeing.
    void Delete(lki_LauncherAppC& p_oApp);
    lki_LauncherAppC* Find(const JexStringC& p_sName, const JexStringC& p_sStore);
    void First();
    void Next();
    bool Done() const;
    lki_LauncherAppC* Current() const;

private:
    lki_LauncherAppListC* m_Apps;
    sxk_ListIteratorC* m_Iter;

    static AppCacheSummaryC* s_InstanceP;
};
