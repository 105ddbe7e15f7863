/*
 * Makes an empty element or document for callers that work through class factories. Each
 * constructor hands ComFactoryC its two names, and CreateObject returns the new object as an
 * IUnknown.
 */
#include "tracker/trklib/TrkInventoryFactories.h"

#include "tracker/trklib/TrkInventoryC.h"

TrkInventoryEntityFactoryC::TrkInventoryEntityFactoryC()
    : ComFactoryC(StringC("TrkInventoryEntity", StringC::CC_ASCII),
                  StringC("Jex.Sx.Tracker.TrkInventoryEntity.1", StringC::CC_ASCII)) {}

IUnknown* TrkInventoryEntityFactoryC::CreateObject() {
    // Going through JexSXTInventoryEntityI fixes which of the element's several bases the returned
    // IUnknown comes from.
    JexSXTInventoryEntityI* e = new TrkInventoryEntityC(StringC("Inventory", StringC::CC_ASCII));
    return e;
}

ComFactoryC* TrkInventoryEntityFactoryC::Clone() { return new TrkInventoryEntityFactoryC; }

TrkInventoryFactoryC::TrkInventoryFactoryC()
    : ComFactoryC(StringC("TrkRegistryInventory", StringC::CC_ASCII),
                  StringC("Jex.Sx.Tracker.TrkInventory.1", StringC::CC_ASCII)) {}

IUnknown* TrkInventoryFactoryC::CreateObject() {
    JexSXTInventoryI* doc = new TrkInventoryC;
    return doc;
}

ComFactoryC* TrkInventoryFactoryC::Clone() { return new TrkInventoryFactoryC; }
