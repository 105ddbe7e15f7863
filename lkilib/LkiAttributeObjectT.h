// The component behaviour that server locations and rules share: the
// query, the reference count and the attribute operations over the
// derived class's m_RefCount and m_Environment.
#pragma once

#include "common/comlib/ComObjectSupport.h"
#include "lkilib/LkiAttributes.h"

// DerivedT supplies m_RefCount, m_Environment, c_ClassName (its trace
// name) and c_Iid (its own interface id). The destructor slots follow the
// interface's slots.
template <class InterfaceT, class DerivedT>
class LkiAttributeObjectT : public InterfaceT {
public:
    // IID_IUnknown and the class's own id only; any other id (the
    // attribute collection's too) gives null and 0x80000003.
    JexResultT QueryInterface(const JEXGUID& p_Iid, void** p_Out) override {
        const ComInterfaceT table[] = {{&IID_IUnknown, this}, {&DerivedT::c_Iid, this}};
        return ComQueryInterface(DerivedT::c_ClassName, p_Iid, p_Out, table, 2);
    }
    JexLongT AddRef() override {
        return ComAddRef(self().m_RefCount, DerivedT::c_ClassName, COM_REF_OBJECT);
    }
    JexLongT Release() override {
        bool last = false;
        const JexLongT count =
            ComReleaseRef(self().m_RefCount, DerivedT::c_ClassName, COM_REF_OBJECT, &last);
        if (last) {
            delete this;
        }
        return count;
    }
    // A missing attribute is created empty and reads as "".
    JexResultT get_Item(JexStringT p_Name, JexStringT* p_Value) override {
        return lki_Attributes::GetItem(self().m_Environment, p_Name, p_Value);
    }
    // No enumerator: null and 0x80000008 (0x80000006 for a null out).
    JexResultT get__NewEnum(IUnknown** p_Out) override { return lki_Attributes::NewEnum(p_Out); }
    JexResultT get_Count(JexLongT* p_Count) override {
        return lki_Attributes::Count(self().m_Environment, p_Count);
    }
    // Replaces the attribute's value.
    JexResultT Add(JexStringT p_Name, JexStringT p_Value) override {
        return lki_Attributes::Add(self().m_Environment, p_Name, p_Value);
    }
    JexResultT AttributeExists(JexStringT p_Name, JexBooleanT* p_Exists) override {
        return lki_Attributes::Exists(self().m_Environment, p_Name, p_Exists);
    }
    virtual ~LkiAttributeObjectT() {}

private:
    DerivedT& self() { return *static_cast<DerivedT*>(this); }
};
