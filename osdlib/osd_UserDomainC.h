// A user-domain element: "DEFAULT", "INHERIT" and "USERSELECT".
#pragma once

#include "osdlib/osd_NodeM.h"
#include "osdlib/osd_UserDomainI.h"

// The two flag getters return presence and pass the value through the reference, the same split as
// for the text.
class osd_UserDomainC : public osd_NodeM<osd_UserDomainI, osd_UserDomainC> {
public:
    explicit osd_UserDomainC(Element* p_poElement);
    ~osd_UserDomainC() override;

    BooleanT Default(const char*& p_sOut) const override;
    BooleanT Inherit(BooleanT& p_bOut) const override;
    BooleanT UserSelect(BooleanT& p_bOut) const override;

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_UserDomainI, osd_UserDomainC>;

    // Owned copy, null when DEFAULT is absent.
    char* m_sDefault;
    // Meaningful only when the matching exists flag is 1; otherwise it is 0.
    BooleanT m_bInherit;
    BooleanT m_bUserSelect;
    BooleanT m_bInheritExists;
    BooleanT m_bUserSelectExists;
    // Not owned.
    Element* m_poElement;
    osd_BaseC* m_poBase;
};
