// The preference collection of a context object. A name beginning with
// "Global." (in any case) names the context's global attribute after those
// seven characters; any other name a variable of the current task context's
// environment. Global attribute names, like variable names, ignore case and
// keep the spelling they were first set with; "Global." alone names no
// attribute. Global attributes never reach the environment or the
// configuration.
#pragma once

#include "common/atclib/JexAttributeCollectionI.h"
#include "common/containr/AtomicM.h"
#include "common/string/api/StringC.h"
#include "sxllib/IDispatch.h"
#include "sxllib/SxlContextC.h"

// Made with a count of 0; holds its own reference on the container, so it
// keeps working after its context is gone.
class SxlContextC::PreferencesC : public JexAttributeCollectionI, public IDispatch {
public:
    // "Global.".
    static const StringC s_GlobalPrefix;

    explicit PreferencesC(AttributeContainerI* p_pGlobal);
    PreferencesC(const PreferencesC&) = delete;
    PreferencesC& operator=(const PreferencesC&) = delete;

    // IID_IUnknown and IID_JexAttributeCollectionI.
    JexResultT QueryInterface(const JEXGUID& p_Iid, void** p_ppOut) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    // The attribute's first value or the variable's value ("" for a missing
    // one; a missing variable is created empty); 0. A null p_Value is a
    // broken invariant.
    JexResultT get_Item(JexStringT p_Name, JexStringT* p_Value) override;
    // No enumerator: null and 0x80000008.
    JexResultT get__NewEnum(IUnknown** p_Out) override;
    // Global attributes and environment variables counted together.
    JexResultT get_Count(JexLongT* p_Count) override;
    // Sets the attribute to the one value, or the variable's value
    // (replacing what it held); 0.
    JexResultT Add(JexStringT p_Name, JexStringT p_Value) override;
    // A null p_Exists is a broken invariant.
    JexResultT AttributeExists(JexStringT p_Name, JexBooleanT* p_Exists) override;
    virtual ~PreferencesC();

    AtomicM<unsigned long> m_RefCount;
    AttributeContainerI* m_pGlobal;

private:
    // The attribute name of a global name, else null.
    static const char* GlobalName(JexStringT p_Name);
    // The spelling under which the container holds p_Name, ignoring case;
    // p_Name itself when it holds none.
    StringC StoredName(const char* p_Name) const;
};
