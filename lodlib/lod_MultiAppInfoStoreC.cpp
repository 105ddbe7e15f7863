/*
 * Presents several package cache stores as one: package calls go to the store with the given name,
 * while searches and iteration take the stores in the order they were included. The object owns
 * the stores in m_Stores and deletes them. To walk all packages, call LockForIteration, then
 * First, use Current and Next until IsDone, and end with Unlock. An m_iCurrentStore equal to the
 * number of stores marks the end of the walk, and including or excluding a store moves it there.
 */
#include "lodlib/lod_MultiAppInfoStoreC.h"

#include <strings.h>
#include <sys/stat.h>

#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_Text.h"
#include "osdlib/osd_DocumentI.h"

namespace {

// A null on either side is no match, so two records without a name are not taken for the same
// package.
bool sameCI(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

}  // namespace

lod_MultiAppInfoStoreC::lod_MultiAppInfoStoreC() : m_iCurrentStore(0), m_bLocked(false) {}

lod_MultiAppInfoStoreC::~lod_MultiAppInfoStoreC() {
    for (lod_PkgCacheC* store : m_Stores) delete store;
    m_Stores.clear();
}

// The pointer stays owned by m_Stores and is dead once ExcludeStore removes that store. The first
// match is enough, since IncludeStore refuses a name already present.
lod_PkgCacheC* lod_MultiAppInfoStoreC::StoreNamed(const JexStringC& name) const {
    for (lod_PkgCacheC* store : m_Stores) {
        if (store->GetStore() == name) return store;
    }
    return nullptr;
}

bool lod_MultiAppInfoStoreC::IncludeStore(const JexStringC& name, const JexStringC& location,
                                          ngi_InformInteractionI& inform, ngi_StringManagerI& strings,
                                          bool create) {
    // Locations are compared ignoring case, so "/opt/Cache" is refused when "/opt/cache" is
    // already included.
    if (IsThereAStoreNamed(name) || IsThereAStoreAt(location) || location.isEmpty()) return false;
    struct stat st;
    // Without create, the location must already be a directory. With it, this test is skipped and
    // the path goes to the new store as it is.
    if (!create && (stat(location.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return false;
    m_Stores.push_back(new lod_PkgCacheC(StringC(location), &inform, &strings, StringC(name)));
    m_iCurrentStore = m_Stores.size();
    return true;
}

bool lod_MultiAppInfoStoreC::ExcludeStore(const JexStringC& name) {
    for (size_t i = 0; i < m_Stores.size(); ++i) {
        if (m_Stores[i]->GetStore() == name) {
            delete m_Stores[i];
            m_Stores.erase(m_Stores.begin() + static_cast<long>(i));
            // Erasing shifts the later stores down by one, so the old index could point at a
            // different store.
            m_iCurrentStore = m_Stores.size();
            return true;
        }
    }
    return false;
}

bool lod_MultiAppInfoStoreC::IsThereAStoreNamed(const JexStringC& name) { return StoreNamed(name) != nullptr; }

bool lod_MultiAppInfoStoreC::IsThereAStoreAt(const JexStringC& location) {
    return !GetNameOfStoreAt(location).isEmpty();
}

JexStringC lod_MultiAppInfoStoreC::GetNameOfStoreAt(const JexStringC& location) {
    for (lod_PkgCacheC* store : m_Stores) {
        if (sameCI(lod_Utf8(store->Location()).c_str(), location.c_str())) return store->GetStore();
    }
    return JexStringC();
}

JexStringC lod_MultiAppInfoStoreC::GetLocationOfStoreNamed(const JexStringC& name) {
    lod_PkgCacheC* store = StoreNamed(name);
    return store != nullptr ? JexStringC(store->Location()) : JexStringC();
}

JexStringC lod_MultiAppInfoStoreC::GetAllStoreNames(const JexStringC& separator) {
    JexStringC names;
    for (size_t i = 0; i < m_Stores.size(); ++i) {
        // The separator goes only between names: stores A and B with "," give "A,B", and no stores
        // give an empty text.
        if (i > 0) names += separator;
        names += m_Stores[i]->GetStore();
    }
    return names;
}

bool lod_MultiAppInfoStoreC::AddPackage(const osd_DocumentI& doc, const JexStringC& store) {
    lod_PkgCacheC* target = StoreNamed(store);
    // The store's AddPackage wants a record to work with, but this interface has no way to return
    // one, so it is dropped.
    lod_CachedPackageC discarded;
    return target != nullptr && target->AddPackage(&doc, discarded);
}

bool lod_MultiAppInfoStoreC::RemovePackage(const osd_DocumentI& doc, const JexStringC& store) {
    lod_PkgCacheC* target = StoreNamed(store);
    return target != nullptr && target->RemovePackage(&doc);
}

bool lod_MultiAppInfoStoreC::RemovePackage(const JexStringC& name, const JexStringC& store) {
    lod_PkgCacheC* target = StoreNamed(store);
    return target != nullptr && target->RemovePackage(name.c_str());
}

// The record, not the document, decides which store is used. A record whose store is not included
// gives false.
bool lod_MultiAppInfoStoreC::InitializePackage(const osd_DocumentI* doc, const lod_CachedPackageC& pkg) {
    lod_PkgCacheC* target = StoreNamed(pkg.GetStore());
    return target != nullptr && target->InitializePackage(doc, pkg);
}

bool lod_MultiAppInfoStoreC::FinalizePackage(const lod_CachedPackageC& pkg) {
    lod_PkgCacheC* target = StoreNamed(pkg.GetStore());
    return target != nullptr && target->FinalizePackage(pkg);
}

bool lod_MultiAppInfoStoreC::UpdatePackage(lod_CachedPackageC& pkg) {
    lod_PkgCacheC* target = StoreNamed(pkg.GetStore());
    return target != nullptr && target->UpdatePackage(pkg);
}

// Tries the stores in order and stops at the first match; an empty store name means all of them.
// pkg is written only on a match and otherwise keeps its content. A store that refuses its lock is
// passed over, so false can also mean that a store was not searched.
template <class MatchT>
bool lod_MultiAppInfoStoreC::Find(lod_CachedPackageC& pkg, const JexStringC& store, MatchT match) {
    for (lod_PkgCacheC* candidate : m_Stores) {
        if (!store.isEmpty() && !(candidate->GetStore() == store)) continue;
        if (!candidate->LockForIteration()) continue;
        for (; !candidate->IsDone(); candidate->Next()) {
            // The record is a copy, so it can still be handed out after the store is unlocked.
            lod_CachedPackageC record = candidate->Current();
            if (match(record)) {
                pkg = record;
                candidate->Unlock();
                return true;
            }
        }
        candidate->Unlock();
    }
    return false;
}

bool lod_MultiAppInfoStoreC::FindPackage(lod_CachedPackageC& pkg, const JexStringC& name, const JexStringC& store) {
    return Find(pkg, store, [&name](const lod_CachedPackageC& r) { return sameCI(r.GetPkgName(), name.c_str()); });
}

bool lod_MultiAppInfoStoreC::FindPackage(lod_CachedPackageC& pkg, const osd_DocumentI& doc, const JexStringC& store) {
    return Find(pkg, store, [&doc](const lod_CachedPackageC& r) {
        const char* name = nullptr;
        return doc.GetName(name) && sameCI(r.GetPkgName(), name);
    });
}

bool lod_MultiAppInfoStoreC::FindPackageByCatalog(lod_CachedPackageC& pkg, const JexStringC& catalog,
                                                  const JexStringC& store) {
    return Find(pkg, store, [&catalog](const lod_CachedPackageC& r) { return sameCI(r.GetCatName(), catalog.c_str()); });
}

bool lod_MultiAppInfoStoreC::LockForIteration() {
    for (lod_PkgCacheC* store : m_Stores) {
        if (!store->LockForIteration()) {
            // The locks are all or nothing: one refusal releases them and leaves m_bLocked false,
            // so IsDone reports the end at once.
            Unlock();
            return false;
        }
    }
    m_bLocked = true;
    return true;
}

void lod_MultiAppInfoStoreC::Unlock() {
    for (lod_PkgCacheC* store : m_Stores) store->Unlock();
    m_bLocked = false;
    m_iCurrentStore = m_Stores.size();
}

void lod_MultiAppInfoStoreC::First() {
    // Without the locks there is nothing to walk.
    if (!m_bLocked) {
        m_iCurrentStore = m_Stores.size();
        return;
    }
    // Stores without packages are skipped. If three stores hold 0, 2 and 1 packages, the walk
    // starts at index 1; if all are empty, the index ends at 3, which IsDone reads as the end.
    for (m_iCurrentStore = 0; m_iCurrentStore < m_Stores.size(); ++m_iCurrentStore) {
        m_Stores[m_iCurrentStore]->First();
        if (!m_Stores[m_iCurrentStore]->IsDone()) return;
    }
}

void lod_MultiAppInfoStoreC::Next() {
    while (m_bLocked && m_iCurrentStore < m_Stores.size()) {
        lod_PkgCacheC* store = m_Stores[m_iCurrentStore];
        // A store that is already at its end must not be stepped again, so the walk goes straight
        // to the next one.
        if (!store->IsDone()) {
            store->Next();
            if (!store->IsDone()) return;
        }
        if (++m_iCurrentStore >= m_Stores.size()) return;
        // Each store is rewound when the walk enters it. With 2, 0 and 1 packages, the step after
        // the second package passes the empty store and lands on the first package at index 2.
        m_Stores[m_iCurrentStore]->First();
        if (!m_Stores[m_iCurrentStore]->IsDone()) return;
    }
}

bool lod_MultiAppInfoStoreC::IsDone() { return !m_bLocked || m_iCurrentStore >= m_Stores.size(); }

lod_CachedPackageC lod_MultiAppInfoStoreC::Current() {
    // Past the end, or without the locks, the caller gets an empty record whose name is null.
    // IsDone comes first because it also keeps the index within m_Stores.
    if (IsDone() || m_Stores[m_iCurrentStore]->IsDone()) return lod_CachedPackageC();
    return m_Stores[m_iCurrentStore]->Current();
}
