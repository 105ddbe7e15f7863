// A "CODEBASE" element: "FILENAME", "HREF" and "SIZE" (-1 when absent).
#pragma once

#include "osdlib/osd_CodeBaseI.h"
#include "osdlib/osd_NodeM.h"

class osd_CodeBaseC : public osd_NodeM<osd_CodeBaseI, osd_CodeBaseC> {
public:
    explicit osd_CodeBaseC(Element* p_poElement);
    ~osd_CodeBaseC() override;

    BooleanT GetFileName(const char*& p_sOut) const override;
    BooleanT GetHref(const char*& p_sOut) const override;
    BooleanT GetSize(long& p_nOut) const override;

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_CodeBaseI, osd_CodeBaseC>;

    Element* m_poElement;
    char* m_sFileName;
    char* m_sHref;
    long m_nSize;
    osd_BaseC* m_poBase;
};

// The size getters' answer: false and 0 for a negative size.
BooleanT osd_HeldSize(long p_nSize, long& p_nOut);
