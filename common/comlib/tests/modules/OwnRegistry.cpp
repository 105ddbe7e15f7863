// A shared library linking the component runtime: it has a registry of its
// own, which it can also tear down.
#include "common/comlib/ComRegistryC.h"

extern "C" __attribute__((visibility("default"))) ComRegistryI* ComTestOwnRegistry() {
    return ComRegistryC::Instance();
}

// Destroys the library's registry the way a deliverable ends it; true when
// it is gone.
extern "C" __attribute__((visibility("default"))) bool ComTestEndOwnRegistry() {
    if (ComRegistryC::DeviceInitialize(nullptr, 0) != 0) return false;
    return ComRegistryC::DeviceFinalize() == 0 && ComRegistryC::s_InstanceP == nullptr;
}
