/*
 * Gives providers their reference counting and interface lookup, and static helpers that build and
 * read inventory elements. AddClass and AddPackage collect attribute names and values in parallel
 * arrays and leave the creation to addChild; AddProperty hands its work to the entity. Reading
 * goes the other way: GetClassProperty finds a Hardware element and lets GetProperty search its
 * Property children. The helpers use no provider state, only the shared tag and attribute names.
 */
#include "tracker/trklib/TrkTrackC.h"

#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/TrkInventoryEntityC.h"

namespace {

const char c_className[] = "TrkTrackC";

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Creates tag as the last child of parent with the attributes in order (the
// texts pointed to, so that none is copied on the way).
TrkInventoryEntityC* addChild(TrkInventoryEntityC* parent, const StringC& tag,
                              const StringC* const* names, const StringC* const* values,
                              int count) {
    // The child is created, given its attributes and then linked in. The reference from
    // CreateEntity passes to the caller, who has to release it; the names and values arrays must
    // both hold count entries.
    TrkInventoryEntityC* child = nullptr;
    if (parent->CreateEntity(tag, &child) != 0) return nullptr;
    for (int i = 0; i < count; ++i) {
        child->Add(*names[i], *values[i]);
    }
    parent->AddEntity(child, nullptr);
    return child;
}

}  // namespace

const StringC TrkTrackC::c_HardwareString = ascii("Hardware");
const StringC TrkTrackC::c_ClassString = ascii("Class");
const StringC TrkTrackC::c_PackageString = ascii("Package");
const StringC TrkTrackC::c_PropertyString = ascii("Property");
const StringC TrkTrackC::c_NameString = ascii("Name");
const StringC TrkTrackC::c_ValueString = ascii("Value");
const StringC TrkTrackC::c_EvidenceString = ascii("Evidence");
const StringC TrkTrackC::c_KeyString = ascii("Key");
const StringC TrkTrackC::c_PathString = ascii("Path");

// The count starts at 0, so the creator holds no counted reference until it calls AddRef.
TrkTrackC::TrkTrackC() : m_RefCount(0) {}

TrkTrackC::~TrkTrackC() {}

JexResultT TrkTrackC::QueryInterface(const JEXGUID& iid, void** out) {
    JexSXTProviderI* self = this;
    // Both identifiers lead to the same interface pointer, so a caller comparing the IUnknown of
    // two pointers can tell that they are one object.
    const ComInterfaceT table[] = {{&IID_IUnknown, self}, {&IID_JexSXTProvider, self}};
    return ComQueryInterface(c_className, iid, out, table, 2);
}

JexLongT TrkTrackC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT TrkTrackC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    // Nothing may touch a member after the delete, which is why the count to return was put in a
    // local first. A provider on the stack must not be counted down to this point.
    if (last) delete this;
    return count;
}

TrkInventoryEntityC* TrkTrackC::AddClass(TrkInventoryEntityC* parent, StringC cls, StringC name,
                                         StringC evidence) {
    if (parent == nullptr) {
        CMN_ASSERT_MSG(false, "p_InventoryEntity");
        return nullptr;
    }
    // The order here is the order in which the attributes are added. The arrays point at the
    // by-value parameters, which live until addChild returns.
    const StringC* const names[] = {&c_ClassString, &c_NameString, &c_EvidenceString};
    const StringC* const values[] = {&cls, &name, &evidence};
    return addChild(parent, c_HardwareString, names, values, 3);
}

TrkInventoryEntityC* TrkTrackC::AddPackage(TrkInventoryEntityC* parent, StringC name,
                                           StringC evidence) {
    if (parent == nullptr) {
        CMN_ASSERT_MSG(false, "p_InventoryEntity");
        return nullptr;
    }
    const StringC* const names[] = {&c_NameString, &c_EvidenceString};
    const StringC* const values[] = {&name, &evidence};
    return addChild(parent, c_PackageString, names, values, 2);
}

ErrorT TrkTrackC::AddProperty(TrkInventoryEntityC* entity, StringC name, StringC value,
                              StringC evidence, BooleanT allowEmptyValue) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return c_errBadArgument;
    }
    return entity->AddProperty(name, value, evidence, allowEmptyValue);
}

StringC TrkTrackC::GetProperty(TrkInventoryEntityC* entity, StringC name) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return StringC();
    }
    TrkInventoryEntityC* p = nullptr;
    if (entity->FindEntity(c_PropertyString, c_NameString, name, nullptr, &p) != 0) {
        return StringC();
    }
    // The value is copied out before the release, since the element may not outlive it. An empty
    // result can mean a missing property or one whose value is empty.
    const StringC value = p->m_Attributes.Get(c_ValueString);
    p->Release();
    return value;
}

StringC TrkTrackC::GetClassProperty(TrkInventoryEntityC* entity, StringC cls, StringC property) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return StringC();
    }
    TrkInventoryEntityC* hw = nullptr;
    if (entity->FindEntity(c_HardwareString, c_ClassString, cls, nullptr, &hw) != 0) {
        return StringC();
    }
    // With cls "Disk" and property "Size", this reads the Value of the Property named Size below
    // the first Hardware element whose Class is Disk. The element is held until that search is
    // over.
    const StringC value = GetProperty(hw, property);
    hw->Release();
    return value;
}
