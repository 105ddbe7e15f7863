// An "OS" element: "OSVERSION" and "ENVSYMBOL" children in file order, then
// its "VALUE".
#pragma once

#include "osdlib/osd_NodeM.h"
#include "osdlib/osd_OsI.h"

class osd_OsC : public osd_NodeM<osd_OsI, osd_OsC> {
public:
    explicit osd_OsC(Element* p_poElement);
    ~osd_OsC() override;

    BooleanT GetOS(const char*& p_sOut) const override;

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_OsI, osd_OsC>;

    Element* m_poElement;
    char* m_sOs;
    osd_BaseC* m_poBase;
};
