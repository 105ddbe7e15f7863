// The class factories of the inventory element and document. No class
// table lists them; they serve plug-ins that make elements by class.
#pragma once

#include "common/comlib/ComFactoryC.h"

// "TrkInventoryEntity" ("Jex.Sx.Tracker.TrkInventoryEntity.1"): a new
// element with tag "Inventory" and no attributes.
class TrkInventoryEntityFactoryC : public ComFactoryC {
public:
    TrkInventoryEntityFactoryC();
    IUnknown* CreateObject() override;
    static ComFactoryC* Clone();
};

// "TrkRegistryInventory" ("Jex.Sx.Tracker.TrkInventory.1"): an empty
// document.
class TrkInventoryFactoryC : public ComFactoryC {
public:
    TrkInventoryFactoryC();
    IUnknown* CreateObject() override;
    static ComFactoryC* Clone();
};
