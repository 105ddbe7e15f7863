// A "DEPENDENCY" element: a nested description ("SOFTPKG"), code bases,
// filters and symbols as children; "ACTION" ("Assert" when absent), "TYPE"
// and "PKGNAME".
#pragma once

#include "osdlib/osd_DependencyI.h"
#include "osdlib/osd_NodeM.h"

class osd_DependencyC : public osd_NodeM<osd_DependencyI, osd_DependencyC> {
public:
    // p_nDepth: how deeply the enclosing description is nested.
    explicit osd_DependencyC(Element* p_poElement, int p_nDepth = 0);
    ~osd_DependencyC() override;

    BooleanT GetAction(const char*& p_sOut) const override;
    BooleanT GetType(const char*& p_sOut) const override;
    BooleanT GetPkgName(const char*& p_sOut) const override;
    BooleanT HasFilteringData() override;

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_DependencyI, osd_DependencyC>;

    Element* m_poElement;
    char* m_sAction;
    char* m_sType;
    char* m_sPkgName;
    osd_BaseC* m_poBase;
};
