// TrkTrackC: the base of every inventory provider, with the shortcuts that
// make the recurring elements of the inventory in one call.
#pragma once

#include "common/containr/AtomicM.h"
#include "common/string/api/StringC.h"
#include "tracker/trklib/JexSXTProviderI.h"

class TrkInventoryEntityC;

// Track stays abstract; a derived provider adds a virtual destructor after
// it. The last Release destroys the whole provider.
class TrkTrackC : public JexSXTProviderI {
public:
    static const StringC c_HardwareString;  // "Hardware"
    static const StringC c_ClassString;     // "Class"
    static const StringC c_PackageString;   // "Package"
    static const StringC c_PropertyString;  // "Property"
    static const StringC c_NameString;      // "Name"
    static const StringC c_ValueString;     // "Value"
    static const StringC c_EvidenceString;  // "Evidence"
    static const StringC c_KeyString;       // "Key"
    static const StringC c_PathString;      // "Path"

    TrkTrackC();

    JexResultT QueryInterface(const JEXGUID& iid, void** out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;

    // A Hardware child of parent with Class, Name and Evidence (set also
    // when empty), one reference for the caller; null on failure.
    static TrkInventoryEntityC* AddClass(TrkInventoryEntityC* parent, StringC cls, StringC name,
                                         StringC evidence);
    // A Package child with Name and Evidence, one reference for the caller.
    static TrkInventoryEntityC* AddPackage(TrkInventoryEntityC* parent, StringC name,
                                           StringC evidence);
    // A Property child with Name, Value and Evidence when not empty; empty
    // name, or empty value unless allowed: 0x80000001 and nothing added.
    static ErrorT AddProperty(TrkInventoryEntityC* entity, StringC name, StringC value,
                              StringC evidence, BooleanT allowEmptyValue);
    // The Value of the first Property child called name (any name for ""),
    // "" when none.
    static StringC GetProperty(TrkInventoryEntityC* entity, StringC name);
    // GetProperty of the first Hardware child of that Class (any for "").
    static StringC GetClassProperty(TrkInventoryEntityC* entity, StringC cls, StringC property);

    AtomicM<unsigned long> m_RefCount;

protected:
    // Reached only through the last Release (or a derived provider's owner).
    virtual ~TrkTrackC();
};
