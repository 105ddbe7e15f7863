// A callout element. The action is always "Install", the package name
// always absent; its class id is its own, not the dependency's.
#pragma once

#include "osdlib/osd_CalloutI.h"
#include "osdlib/osd_NodeM.h"

// Extends the dependency getters with the callout's own data, held in plain owned pointers that
// the destructor frees. Two counts of presence are in use: a null text means absent, while the
// mandatory flag needs a second flag beside it.
class osd_CalloutC : public osd_NodeM<osd_CalloutI, osd_CalloutC> {
public:
    explicit osd_CalloutC(Element* p_poElement);
    ~osd_CalloutC() override;

    BooleanT GetAction(const char*& p_sOut) const override;
    BooleanT GetType(const char*& p_sOut) const override;
    BooleanT GetPkgName(const char*& p_sOut) const override;
    BooleanT HasFilteringData() override { return 0; }
    BooleanT ClassID(const char*& p_sOut) const override;
    BooleanT ClassName(const char*& p_sOut) const override;
    BooleanT Mandatory(BooleanT& p_bOut) const override;
    int NumCodebases() const override { return m_nBases; }
    const char* NthCodebase(int p_nIndex) const override;
    StringArrayC* AttrNames() override { return m_AttributesP; }
    StringArrayC* AttrValues() override { return m_ValuesP; }

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_CalloutI, osd_CalloutC>;

    char* m_sAction;
    char* m_sType;
    char* m_sPkgName;
    char* m_sClassID;
    char* m_sClassName;
    BooleanT m_bMandatory;
    BooleanT m_bMandatoryExists;
    // Array of m_nBases owned texts, where a slot may be null; the array itself is null when there
    // are no code bases.
    char** m_aHRefs;
    int m_nBases;
    // Not owned: the destructor leaves it alone, and the methods after construction do not follow
    // it.
    Element* m_poElement;
    osd_BaseC* m_poBase;
    StringArrayC* m_AttributesP;
    StringArrayC* m_ValuesP;
};
