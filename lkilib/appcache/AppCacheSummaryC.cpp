/*
 * Sets up the cache directories and keeps a list of the applications found in them. Initialize
 * makes the directories and sets task variables that Load reads, so it has to run before the first
 * Instance call, whose constructor loads at once. Load goes through the stores, and a subdirectory
 * whose index opens becomes a record in m_Apps. Listed records belong to the summary, and one
 * shared iterator, m_Iter, serves First, Next, Done and Current.
 */
#include "lkilib/appcache/AppCacheSummaryC.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/cmnlib/assert.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "lkilib/appcache/lki_LauncherAppImpC.h"
#include "lkilib/appcache/lki_LauncherAppListC.h"
#include "lkilib/helpers/lki_CacheSetup.h"
#include "lkilib/helpers/lki_Helpers.h"
#include "sxklib/SXContextC.h"
#include "sxklib/sxk_FileIteratorC.h"
#include "sxklib/sxk_ListIteratorC.h"
#include "weblib/WebAppC.h"
#include "weblib/WebKeywords.h"

namespace {

const char c_sIndexFile[] = "contents.sxc";

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

std::string bytesOf(const StringC& s) {
    return std::string(reinterpret_cast<const char*>(s.utf8()), s.utf8Bytes());
}


}  // namespace

AppCacheSummaryC* AppCacheSummaryC::s_InstanceP = nullptr;

bool AppCacheSummaryC::Initialize() {
    const std::string root = lki_TaskValue("CacheDirectory");
    // Without a root nothing may be made: the stores would land in "/".
    if (root.empty()) return false;
    bool ok = lki_MakeDir(root);
    const std::string user = lki_UserStoreDir();
    // An empty user store name rules out the private store, whatever the profile permits.
    const bool canPrivate = !user.empty() && lki_CanModifyProfile(JexStringC("Private"));
    if (ok) {
        std::vector<std::string> stores;
        if (lki_CanModifyProfile(JexStringC("Public")) && lki_AccessAllowed("PublicAppAccess")) stores.push_back("common");
        if (canPrivate && lki_AccessAllowed("PrivateAppAccess")) stores.push_back(user);
        stores.push_back("callout");
        // lki_MakeDir stands left of && so that the remaining stores are still tried after one
        // fails.
        for (const std::string& store : stores) ok = lki_MakeDir(root + "/" + store) && ok;
    }
    if (ok) {
        lki_SetTaskValue("CalloutAppCache", root + "/callout");
        // Set even if the profile or access checks kept "common" from being made above;
        // LoadFromStore skips a directory that is not valid.
        lki_SetTaskValue("PublicAppCache", root + "/common");
        lki_SetTaskValue("PrivateAppCache", canPrivate ? root + "/" + user : lki_TaskValue("PublicAppCache"));
    }
    return ok;
}

bool AppCacheSummaryC::Finalize() { return true; }

AppCacheSummaryC* AppCacheSummaryC::Instance() {
    if (s_InstanceP == nullptr) s_InstanceP = new AppCacheSummaryC();
    CMN_ASSERT_MSG(s_InstanceP != nullptr, "s_InstanceP != 0");
    return s_InstanceP;
}

// m_Iter walks m_Apps and Load ends by resetting it, so the list, the iterator and the load must
// come in this order.
AppCacheSummaryC::AppCacheSummaryC() : m_Apps(new lki_LauncherAppListC()), m_Iter(nullptr) {
    m_Iter = new sxk_ListIteratorC(m_Apps);
    Load();
}

AppCacheSummaryC::~AppCacheSummaryC() {
    // Unload still uses the list and the iterator, so both are deleted after it.
    Unload();
    delete m_Iter;
    delete m_Apps;
}

void AppCacheSummaryC::Load() {
    const bool publicStore = lki_AccessAllowed("PublicAppAccess");
    const bool privateStore = lki_MultiUserSupport() && lki_AccessAllowed("PrivateAppAccess");
    const struct {
        const char* variable;
        const char* store;
        bool read;
    } stores[] = {{"PublicAppCache", "Public", publicStore},
                  {"PrivateAppCache", "Private", privateStore},
                  {"LauncherAppCache", "Launcher", true},
                  {"CalloutAppCache", "callout", true}};
    // Initialize does not set LauncherAppCache; a variable with an empty value makes LoadFromStore
    // return without adding anything.
    for (const auto& s : stores) {
        if (s.read) LoadFromStore(StringC(lki_TaskValue(s.variable).c_str(), StringC::CC_UTF8), ascii(s.store));
    }
    m_Iter->First();
}

void AppCacheSummaryC::Unload() {
    sxk_ListIteratorC walk(m_Apps);
    while (!walk.IsDone()) {
        lki_LauncherAppC* app = static_cast<lki_LauncherAppC*>(walk.CurrentItem());
        // Steps past the record before it is unlinked and freed; otherwise the walk would stand on
        // a deleted item. Pointers to listed records handed out earlier by Find or Current are
        // invalid once Unload has run.
        walk.SafeNext();
        m_Apps->Delete(app);
        delete app;
    }
    m_Iter->First();
}

void AppCacheSummaryC::Reload() {
    Unload();
    Load();
}

void AppCacheSummaryC::LoadFromStore(StringC p_sDirectory, StringC p_sStore) {
    std::string dir = bytesOf(p_sDirectory);
    // "/cache/" becomes "/cache", while "/" alone keeps its slash.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() || !sxk_FileIteratorC::IsValidDir(dir.c_str())) return;
    // Names are gathered first, so the directory is closed before any index is opened.
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            struct stat st;
            if (name == "." || name == "..") continue;
            // No link is followed: a linked directory is no cached application.
            if (lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) names.push_back(name);
        }
        closedir(d);
    }
    const std::string store = bytesOf(p_sStore);
    for (const std::string& name : names) {
        WebAppC index(0);
        // This opening only tests that the index is there; CreateCachedApp opens it again to read
        // the headers.
        FILE* fp = index.OpenIndex(dir.c_str(), name.c_str(), c_sIndexFile);
        if (fp == nullptr) continue;
        fclose(fp);
        lki_LauncherAppC* app = CreateCachedApp(dir.c_str(), name.c_str(), p_sStore);
        // A record that Add refuses is still owned here, so it is freed.
        if (!Add(*app)) delete app;
    }
}

lki_LauncherAppC* AppCacheSummaryC::CreateCachedApp(const char* p_sDirectory, const char* p_sName, StringC p_sStore) {
    lki_LauncherAppImpC* app = new lki_LauncherAppImpC();
    app->SetName(p_sName);
    app->SetStore(JexStringC(p_sStore));
    WebAppC index(0);
    FILE* fp = index.OpenIndex(p_sDirectory, p_sName, c_sIndexFile);
    // If the index does not open, the record is returned with just its name and store set. Missing
    // or empty headers likewise leave their fields as the record was made.
    if (fp != nullptr) {
        (void)index.ReadHeaders(fp);
        const char* title = index.FindHeader(MRL_HDR_TITLE);
        const char* version = index.FindHeader(MRL_HDR_VERSION);
        const char* copyright = index.FindHeader(MRL_HDR_COPYRIGHT);
        if (title != nullptr && *title != '\0') app->SetTitle(title);
        if (version != nullptr && *version != '\0') app->SetVersion(version);
        if (copyright != nullptr && *copyright != '\0') app->SetCopyright(copyright);
        const char* base = index.BaseCacheDir();
        if (base != nullptr && *base != '\0') app->SetCacheDir(base);
        fclose(fp);
    }
    return app;
}

bool AppCacheSummaryC::Add(lki_LauncherAppC& p_oApp) { return m_Apps->Add(&p_oApp) != 0; }

// The caller must free the record afterwards, because Unload no longer reaches it.
void AppCacheSummaryC::Delete(lki_LauncherAppC& p_oApp) { m_Apps->Delete(&p_oApp); }

lki_LauncherAppC* AppCacheSummaryC::Find(const JexStringC& p_sName, const JexStringC& p_sStore) {
    // Uses an iterator of its own, so a walk under way with First and Next keeps its place.
    sxk_ListIteratorC walk(m_Apps);
    for (; !walk.IsDone(); walk.Next()) {
        lki_LauncherAppC* app = static_cast<lki_LauncherAppC*>(walk.CurrentItem());
        if (strcasecmp(app->GetName(), p_sName.c_str()) == 0 &&
            strcasecmp(app->GetStore().c_str(), p_sStore.c_str()) == 0) {
            return app;
        }
    }
    return nullptr;
}

void AppCacheSummaryC::First() { m_Iter->First(); }

void AppCacheSummaryC::Next() {
    // At the end Next does nothing and Current gives null, so neither goes past the list.
    if (!m_Iter->IsDone()) m_Iter->Next();
}

bool AppCacheSummaryC::Done() const { return m_Iter->IsDone(); }

lki_LauncherAppC* AppCacheSummaryC::Current() const {
    return m_Iter->IsDone() ? nullptr : static_cast<lki_LauncherAppC*>(m_Iter->CurrentItem());
}
