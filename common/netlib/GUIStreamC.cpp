#include "common/netlib/GUIStreamC.h"

#include "common/netlib/StreamRegistryC.h"

GUIStreamC::GUIStreamC() : EventStreamC(nullptr) {
    StreamRegistryC::Add(this);
    SetActive(false);
}

GUIStreamC::~GUIStreamC() {
    NotifyDestroy();
    StreamRegistryC::Remove(this);
}
