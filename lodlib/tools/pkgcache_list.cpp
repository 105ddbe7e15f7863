// pkgcache_list ROOT Machine|User: lists the deployed packages of the
// package cache under ROOT as the inventory's provider reports them, one
// line each: Type, Store, PackageName, Title, Version, InstallDate,
// separated by tabs. A type that cannot be read prints "Type: 0x........"
// and makes the exit status 1; bad arguments give 2.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "lkilib/helpers/lki_Helpers.h"
#include "lodlib/OSDCacheSummaryC.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/lod_MultiAppInfoStoreC.h"
#include "lodlib/lod_Text.h"
#include "osdlib/osd_DocumentI.h"
#include "sxklib/SXContextC.h"

namespace {

const unsigned int c_errFailure = 0x80000001u;

void setVariable(const char* name, const std::string& value) {
    SXContextC::Current().GetEnv().Get(env_EnvOptsC(lod_Text(name), 0)).Set(lod_Text(value));
}

// Whether the inventory covers the store (names ignoring case).
bool covered(const char* store, bool user) {
    if (strcasecmp(store, "Private") == 0) return user;
    return !user && (strcasecmp(store, "Public") == 0 || strcasecmp(store, "callout") == 0 ||
                     strcasecmp(store, "Launcher") == 0);
}

bool selfPatch(lod_CachedPackageC& package) {
    char* error = nullptr;
    osd_DocumentI* doc = package.CreateDocument(error, nullptr);
    free(error);
    if (doc == nullptr || !doc->IsSelfPatch()) return false;
    package.DestroyDocument(doc);
    return true;
}

// Prints the reported packages of one type; 0 or the failure.
unsigned int listType(const char* type, bool user) {
    lod_MultiAppInfoStoreC* cache = OSDCacheSummaryC::Instance(type)->Current();
    if (cache == nullptr || !cache->LockForIteration()) return c_errFailure;
    for (cache->First(); !cache->IsDone(); cache->Next()) {
        lod_CachedPackageC package = cache->Current();
        const JexStringC title = package.GetPkgTitle();
        const JexStringC version = package.GetPkgVersion();
        if (!covered(package.GetStore().c_str(), user) || title.isEmpty() || version.isEmpty()) continue;
        if (selfPatch(package)) continue;
        printf("%s\t%s\t%s\t%s\t%s\t%s\n", type, package.GetStore().c_str(),
               package.GetPkgName() != nullptr ? package.GetPkgName() : "", title.c_str(), version.c_str(),
               lod_Utf8(package.GetInstallDateTime()).c_str());
    }
    cache->Unlock();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[2], "Machine") != 0 && strcmp(argv[2], "User") != 0)) {
        fprintf(stderr, "usage: pkgcache_list ROOT Machine|User\n");
        return 2;
    }
    const bool user = strcmp(argv[2], "User") == 0;
    env_EnvironmentC env;
    SXContextC::Current().SetEnv(env);
    setVariable("PkgCacheDirectory", argv[1]);
    setVariable("MultiUserSupport", "True");
    setVariable("CanModifyPublic", "True");
    setVariable("CanModifyPrivate", "True");
    setVariable("UserAccountName", lki_GetUserName().c_str());
    const bool initialized = OSDCacheSummaryC::Initialize(false);
    int status = 0;
    for (const char* type : {"Application", "Schedule", "ClientSettings"}) {
        const unsigned int result = listType(type, user);
        if (result != 0) {
            printf("%s: 0x%08X\n", type, result);
            status = 1;
        }
    }
    fflush(stdout);
    if (initialized) OSDCacheSummaryC::Finalize();
    return status;
}
