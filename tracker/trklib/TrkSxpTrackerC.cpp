/*
 * Walks the package stores of three cache types and adds a Package element under the inventory's
 * root for each package in scope. Track sets the run up, calls AddPackageType for one type after
 * another until a failure or a cancellation, and turns the outcome into a result code.
 * AddPackageType locks one store, counts its packages for the progress display, then walks them
 * again, filters them and copies their data into elements and Property children. Both use the
 * preferences given to the constructor or, without them, a local object. The cache summaries are
 * initialised before the stores are asked for and finalised after the last walk.
 */
#include "tracker/trklib/TrkSxpTrackerC.h"

#include <cstdlib>

#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/tracing/api/TraceClassC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_Names.h"
#include "lkilib/appcache/AppCacheSummaryC.h"
#include "lodlib/OSDCacheSummaryC.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/lod_MultiAppInfoStoreC.h"
#include "loglib/log_LogManagerC.h"
#include "osdlib/osd_DocumentI.h"
#include "sxconfig/ConfSchema.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/JexSXTInventoryI.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/TrkPreferences.h"
#include "tracker/trklib/TrkProgressI.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

TraceClassC s_trcDeployed = {nullptr, "Tracker/Packages"};

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

const char* const c_CacheTypes[] = {"Application", "Schedule", "ClientSettings"};

// Whether the inventory covers a store: Private for a user inventory, the
// machine's stores for a machine inventory.
bool covered(const StringC& store, bool machine, bool user) {
    if (store.equalCI(ascii("Private"))) return user;
    // Any store name not listed here is outside both inventories: with machine on and user off,
    // "Public" is covered, while "Private" and an unknown name are not.
    return machine && (store.equalCI(ascii("Public")) || store.equalCI(ascii("callout")) ||
                       store.equalCI(ascii("Launcher")));
}

// Whether the package's description says it is a self-patch; a description
// that cannot be opened says nothing. A self-patch's document is closed;
// any other stays open with the record.
bool isSelfPatch(lod_CachedPackageC& package) {
    char* error = nullptr;
    // An error text can come back from this call; it is freed whether or not a document came with
    // it.
    osd_DocumentI* document = package.CreateDocument(error, nullptr);
    if (error != nullptr) free(error);
    if (document == nullptr || document->IsSelfPatch() == 0) return false;
    package.DestroyDocument(document);
    return true;
}

StringC textOf(const char* s) { return StringC(JexStringC(s != nullptr ? s : "")); }

}  // namespace

const StringC TrkSxpTrackerC::c_sEvidence = ascii("Corvane");

TrkSxpTrackerC::TrkSxpTrackerC(EnvPreferencesC* preferences, TrkProgressI* progress)
    : m_Preferences(preferences), m_Progress(progress) {}

TrkSxpTrackerC::~TrkSxpTrackerC() {}

JexResultT TrkSxpTrackerC::Track(JexSXTInventoryI* inventory, JexSXTTrackerI*, JexSXContextI*) {
    log_LogManagerC::Instance().Log('G', 0, c_msgBrevantStarted, c_txtBrevantStarted);
    EnvPreferencesC current;
    EnvPreferencesC& preferences = m_Preferences != nullptr ? *m_Preferences : current;
    JexSXTInventoryEntityI* root = nullptr;
    ErrorT result = c_errFailure;
    if (inventory != nullptr && succeeded(inventory->GetRootEntity(&root)) && root != nullptr) {
        // The result stays a failure when there is no inventory, no root element or the flag is
        // off. The loop below then lists nothing, so AddPackageType is only called with a root
        // that is not null.
        result = TrkPrefFlag(preferences, "CorvanePackages") ? 0 : c_errFailure;
    }
    const bool summary = succeeded(result) && OSDCacheSummaryC::Initialize(false);
    if (SXContextC::Current().HasEnv()) {
        (void)SXContextC::Current().GetEnv().SetIfNotFixed(c_sCacheDirectory,
                                                           ConfCLauncherCacheDirectory.get());
    }
    AppCacheSummaryC::Initialize();

    bool cancelled = false;
    for (const char* type : c_CacheTypes) {
        if (failed(result) || cancelled) break;
        // A type without a store costs only its own packages.
        if (failed(AddPackageType(root, ascii(type)))) {
            s_trcDeployed("No package store for the cache type %s\n", ArgListC() << type);
        }
        // AddPackageType returns 0 for a cancelled walk too, so the cancellation is asked for
        // again here. Without this the next type would start and a cancelled run would end as a
        // success.
        cancelled = m_Progress != nullptr && m_Progress->IsCancelled();
    }
    if (m_Progress != nullptr) m_Progress->FlushMessageQueue();

    // A cancelled run is no complete list: handed on as a success, a delta
    // would remove every package that was not reached.
    if (failed(result)) {
        result = Error(c_msgUnknownError, c_txtUnknownError);
    } else if (cancelled) {
        result = Error(c_msgCancelled, c_txtCancelled);
    }
    if (root != nullptr) root->Release();
    // Paired with an Initialize that succeeded: when the result had already failed, the && above
    // skipped that call. The other summary is initialised and finalised on every run.
    if (summary) OSDCacheSummaryC::Finalize();
    AppCacheSummaryC::Finalize();
    return toJexResult(result);
}

ErrorT TrkSxpTrackerC::AddPackageType(JexSXTInventoryEntityI* root, StringC type) {
    EnvPreferencesC current;
    EnvPreferencesC& preferences = m_Preferences != nullptr ? *m_Preferences : current;
    const bool machine = TrkPrefFlag(preferences, "IncludeMachineInventory");
    const bool user = TrkPrefFlag(preferences, "IncludeUserInventory");
    lod_MultiAppInfoStoreC* store = OSDCacheSummaryC::Instance(JexStringC(type))->Current();
    if (store == nullptr) return c_errFailure;
    // The lock is held over both walks, the count and the listing, so every way out below this
    // line must reach Unlock. That is why a cancellation breaks out of the loop instead of
    // returning.
    if (!store->LockForIteration()) return c_errFailure;
    const int count = GetProgressMax(store);
    if (m_Progress != nullptr) m_Progress->SetProgressMax(count);
    TrkInventoryEntityC* parent = TrkInventoryEntityC::FromInterface(root);
    for (store->First(); !store->IsDone(); store->Next()) {
        if (m_Progress != nullptr) {
            // Stepped before any filter, because the maximum counts all packages of the store:
            // with 10 packages of which 4 are reported, there are still 10 steps.
            m_Progress->IncrementProgress();
            m_Progress->FlushMessageQueue();
            if (m_Progress->IsCancelled()) break;
        }
        lod_CachedPackageC package = store->Current();
        const StringC title = StringC(package.GetPkgTitle());
        const StringC version = StringC(package.GetPkgVersion());
        const StringC access = StringC(package.GetStore());
        bool reported = covered(access, machine, user) && !title.isEmpty() && !version.isEmpty();
        if (reported && isSelfPatch(package)) {
            // IsPatchInstalled answers false whatever the name and version, so a self-patch is
            // left out of the list.
            reported = IsPatchInstalled(textOf(package.GetPkgName()), version);
        }
        if (!reported) continue;
        TrkInventoryEntityC* element = nullptr;
        // A package whose element cannot be made is passed over; the walk goes on and the type
        // still returns 0.
        if (parent->CreateEntity(c_PackageString, &element) != 0 || element == nullptr) continue;
        element->Add(c_NameString, title);
        element->Add(ascii("Version"), version);
        element->Add(c_EvidenceString, c_sEvidence);
        element->Add(ascii("InstallDate"), package.GetInstallDateTime());
        (void)AddPackageProperty(element, ascii("PackageName"), textOf(package.GetPkgName()));
        (void)AddPackageProperty(element, ascii("Type"), type);
        (void)AddPackageProperty(element, ascii("Access"), access);
        (void)AddPackageProperty(element, ascii("ObjectId"), package.GetPkgObjectId());
        (void)AddPackageProperty(element, ascii("PolicyGuid"), package.GetPolicyGuid());
        parent->AddEntity(element, nullptr);
        element->Release();
    }
    store->Unlock();
    return 0;
}

ErrorT TrkSxpTrackerC::AddPackageProperty(JexSXTInventoryEntityI* parent, StringC name,
                                          StringC value) {
    (void)AddProperty(TrkInventoryEntityC::FromInterface(parent), name, value, StringC(), true);
    return 0;
}

// Counting moves the store's own cursor, so this must not be called inside another walk of the
// same store, and a walk after it has to begin with First.
int TrkSxpTrackerC::GetProgressMax(lod_MultiAppInfoStoreC* store) {
    int count = 0;
    for (store->First(); !store->IsDone(); store->Next()) ++count;
    return count;
}

bool TrkSxpTrackerC::IsPatchInstalled(StringC, StringC) { return false; }
