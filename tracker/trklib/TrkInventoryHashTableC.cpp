#include "tracker/trklib/TrkInventoryHashTableC.h"

#include "tracker/trklib/TrkInventoryEntityC.h"

TrkInventoryHashElemC::TrkInventoryHashElemC(const StringC& fingerprint,
                                             TrkInventoryEntityC* entity)
    : StringKeyedHashElemC(fingerprint), m_Entity(entity) {
    m_Entity->AddRef();
}

TrkInventoryHashElemC::~TrkInventoryHashElemC() {
    if (m_Entity != nullptr) m_Entity->Release();
}

TrkInventoryEntityC* TrkInventoryHashElemC::GetEntity() const {
    if (m_Entity != nullptr) m_Entity->AddRef();
    return m_Entity;
}

ErrorT TrkInventoryHashElemC::SetEntity(TrkInventoryEntityC* entity) {
    if (entity != nullptr) entity->AddRef();
    if (m_Entity != nullptr) m_Entity->Release();
    m_Entity = entity;
    return 0;
}

namespace {

// The lines of an entry's key and element (whose block spans at most three).
void prefetchEntry(const TrkInventoryHashElemC* entry) {
    __builtin_prefetch(entry->keyval.str.obj());
    const char* element = reinterpret_cast<const char*>(entry->Entity());
    if (element == nullptr) return;
    __builtin_prefetch(element);
    __builtin_prefetch(element + 64);
    __builtin_prefetch(element + sizeof(TrkInventoryEntityC) - 1);
}

}  // namespace

void TrkInventoryHashTableC::destroyAll() {
    // An entry's line is asked for c_Ahead buckets before its key's and
    // element's, which are asked for c_Ahead buckets before they are used.
    constexpr size_t c_Ahead = 8;
    const size_t n = buckets();
    unlinkAll(true, [this, n](size_t i) {
        // Never the null of an empty bucket: a fetch of page 0 costs a
        // failed page walk.
        if (i + 2 * c_Ahead < n) {
            ListElemI* far = bucket(i + 2 * c_Ahead)->Head();
            if (far != nullptr) __builtin_prefetch(far);
        }
        if (i + c_Ahead < n) {
            ListElemI* head = bucket(i + c_Ahead)->Head();
            if (head != nullptr) prefetchEntry(static_cast<TrkInventoryHashElemC*>(head));
        }
    });
}
