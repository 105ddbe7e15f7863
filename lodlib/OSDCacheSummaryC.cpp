#include "lodlib/OSDCacheSummaryC.h"

#include <strings.h>

#include <string>
#include <vector>

#include "common/cmnlib/assert.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "lkilib/helpers/lki_CacheSetup.h"
#include "lkilib/helpers/lki_Helpers.h"
#include "lodlib/lod_Text.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_StringManagerC.h"
#include "sxklib/SXContextC.h"
#include "sxklib/sxk_FileIteratorC.h"

namespace {

// Stands in when the context has no interaction manager.
ngi_InformInteractionI& quietInform() {
    static ngi_InformInteractionI* s_Inform = new ngi_InformInteractionI(nullptr, nullptr);
    return *s_Inform;
}

ngi_StringManagerI& plainStrings() {
    static ngi_StringManagerC* s_Strings = new ngi_StringManagerC();
    return *s_Strings;
}

}  // namespace

const char* const OSDCacheSummaryC::c_TypeNames[5] = {"Application", "Policy", "ClientSettings", "Profile",
                                                      "Schedule"};
const char* const OSDCacheSummaryC::c_TypeAliases[3] = {"Package", "PolicyProfile", "UploadSettings"};

OSDCacheSummaryC* OSDCacheSummaryC::s_InstanceP = nullptr;
bool OSDCacheSummaryC::s_bCreateCache = true;

bool OSDCacheSummaryC::Initialize(bool create) {
    s_bCreateCache = create;
    const std::string root = lki_TaskValue("PkgCacheDirectory");
    bool ok = true;
    const std::string user = lki_UserStoreDir();
    const bool canPrivate = !user.empty() && lki_CanModifyProfile(JexStringC("Private"));
    if (create) {
        // Without a root nothing may be made: the tree would land in "/".
        ok = !root.empty();
        for (int t = 0; ok && t < 5; ++t) {
            const std::string dir = root + "/" + c_TypeNames[t];
            ok = lki_MakeDir(dir);
            if (!ok) break;
            std::vector<std::string> stores;
            if (lki_CanModifyProfile(JexStringC("Public")) && lki_AccessAllowed("PublicAppAccess")) stores.push_back("common");
            if (canPrivate && lki_AccessAllowed("PrivateAppAccess")) stores.push_back(user);
            stores.push_back("callout");
            for (const std::string& store : stores) ok = lki_MakeDir(dir + "/" + store) && ok;
        }
    }
    if (ok) {
        const std::string app = root + "/Application";
        lki_SetTaskValue("CalloutPkgCache", app + "/callout");
        lki_SetTaskValue("PublicPkgCache", app + "/common");
        lki_SetTaskValue("PrivatePkgCache", canPrivate ? app + "/" + user : lki_TaskValue("PublicPkgCache"));
    }
    return ok;
}

int OSDCacheSummaryC::TypeIndex(const JexStringC& type) {
    for (int i = 0; i < 5; ++i) {
        if (strcasecmp(type.c_str(), c_TypeNames[i]) == 0) return i;
    }
    for (int i = 0; i < 3; ++i) {
        if (strcasecmp(type.c_str(), c_TypeAliases[i]) == 0) return i;
    }
    return 0;
}

OSDCacheSummaryC* OSDCacheSummaryC::Instance(const JexStringC& type) {
    if (s_InstanceP == nullptr) s_InstanceP = new OSDCacheSummaryC(s_bCreateCache);
    s_InstanceP->m_ActiveCache = TypeIndex(type);
    return s_InstanceP;
}

bool OSDCacheSummaryC::Finalize() {
    delete s_InstanceP;
    s_InstanceP = nullptr;
    s_bCreateCache = true;
    return true;
}

OSDCacheSummaryC::OSDCacheSummaryC(bool create)
    : m_ActiveCache(0), m_NumCaches(5), m_CachesPP(new lod_MultiAppInfoStoreC*[5]()), m_bCreate(create) {}

OSDCacheSummaryC::~OSDCacheSummaryC() {
    for (int i = 0; i < m_NumCaches; ++i) delete m_CachesPP[i];
    delete[] m_CachesPP;
}

lod_MultiAppInfoStoreC* OSDCacheSummaryC::Current() {
    if (Done()) return nullptr;
    if (m_CachesPP[m_ActiveCache] == nullptr) Load();
    return m_CachesPP[m_ActiveCache];
}

void OSDCacheSummaryC::Load() {
    if (Done() || m_CachesPP[m_ActiveCache] != nullptr) {
        CMN_ASSERT_MSG(!Done() && m_CachesPP[m_ActiveCache] == nullptr, "!m_CachesPP[m_ActiveCache]");
        return;
    }
    lod_MultiAppInfoStoreC* cache = new lod_MultiAppInfoStoreC();
    m_CachesPP[m_ActiveCache] = cache;
    SXContextC& context = SXContextC::Current();
    ngi_InteractionManagerI* ui = context.HasUI() ? &context.GetUI() : nullptr;
    ngi_StringManagerI* strings = ui != nullptr ? ui->ObtainStringManager() : nullptr;
    ngi_InformInteractionI* inform =
        ui != nullptr ? static_cast<ngi_InformInteractionI*>(ui->ObtainObject(ngi_InformInteractionI::ClassId()))
                      : nullptr;
    ngi_InformInteractionI& useInform = inform != nullptr ? *inform : quietInform();
    ngi_StringManagerI& useStrings = strings != nullptr ? *strings : plainStrings();

    const std::string root = lki_TaskValue("PkgCacheDirectory");
    if (!root.empty()) {
        const std::string dir = root + "/" + c_TypeNames[m_ActiveCache];
        const std::string user = lki_UserStoreDir();
        if (lki_AccessAllowed("PublicAppAccess")) {
            (void)cache->IncludeStore("Public", (dir + "/common").c_str(), useInform, useStrings, m_bCreate);
        }
        if (!user.empty() && lki_MultiUserSupport() && lki_AccessAllowed("PrivateAppAccess")) {
            (void)cache->IncludeStore("Private", (dir + "/" + user).c_str(), useInform, useStrings, m_bCreate);
        }
        (void)cache->IncludeStore("Launcher", dir.c_str(), useInform, useStrings, m_bCreate);
        (void)cache->IncludeStore("callout", (dir + "/callout").c_str(), useInform, useStrings, m_bCreate);
    }
    if (inform != nullptr) ui->ReleaseObject(inform);
    if (strings != nullptr) ui->ReleaseStringManager();
}

void OSDCacheSummaryC::Unload() {
    if (Done() || m_CachesPP[m_ActiveCache] == nullptr) {
        CMN_ASSERT_MSG(!Done() && m_CachesPP[m_ActiveCache] != nullptr, "m_CachesPP[m_ActiveCache]");
        return;
    }
    delete m_CachesPP[m_ActiveCache];
    m_CachesPP[m_ActiveCache] = nullptr;
}

void OSDCacheSummaryC::Reload() {
    const int active = m_ActiveCache;
    for (m_ActiveCache = 0; m_ActiveCache < m_NumCaches; ++m_ActiveCache) {
        if (m_CachesPP[m_ActiveCache] == nullptr) continue;
        Unload();
        Load();
    }
    m_ActiveCache = active;
}

bool OSDCacheSummaryC::Find(const osd_DocumentI* doc, const JexStringC& store, lod_CachedPackageC* pkg) {
    if (pkg == nullptr || doc == nullptr) return false;
    lod_MultiAppInfoStoreC* cache = Current();
    return cache != nullptr && cache->FindPackage(*pkg, *doc, store);
}

bool OSDCacheSummaryC::Add(const osd_DocumentI* doc, const JexStringC& store) {
    lod_MultiAppInfoStoreC* cache = Current();
    return cache != nullptr && doc != nullptr && cache->AddPackage(*doc, store);
}

bool OSDCacheSummaryC::Remove(const osd_DocumentI* doc, const JexStringC& store) {
    lod_MultiAppInfoStoreC* cache = Current();
    return cache != nullptr && doc != nullptr && cache->RemovePackage(*doc, store);
}
