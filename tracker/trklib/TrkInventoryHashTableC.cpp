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
