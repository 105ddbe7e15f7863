#include "tracker/trklib/TrkInventoryHashTableC.h"

#include "tracker/trklib/TrkInventoryEntityC.h"

TrkInventoryHashElemC::TrkInventoryHashElemC(const StringC& fingerprint,
                                             TrkInventoryEntityC* entity)
    : StringKeyedHashElemC(fingerprint), m_Entity(entity) {
    m_Entity->AddRef();
}

TrkInventoryHashElemC::~TrkInventoryHashElemC() { m_Entity->Release(); }
