// A property element: "NAME", and the element's text as the value.
#pragma once

#include "osdlib/osd_NodeM.h"
#include "osdlib/osd_PropertyI.h"

// The texts are StringC members that clean up after themselves, so the destructor has only the
// container to delete.
class osd_PropertyC : public osd_NodeM<osd_PropertyI, osd_PropertyC> {
public:
    explicit osd_PropertyC(Element* p_poElement);
    ~osd_PropertyC() override;

    StringC GetName() const override { return m_sName; }
    StringC GetValue() const override { return m_sValue; }

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_PropertyI, osd_PropertyC>;

    // Not owned; the destructor leaves it.
    Element* m_poElement;
    // Stays empty when the element has no NAME.
    StringC m_sName;
    StringC m_sValue;
    osd_BaseC* m_poBase;
};
