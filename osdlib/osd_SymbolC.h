// A symbol element (or "ENVSYMBOL" inside "OS"): "NAME", "VALUE", "MODE".
#pragma once

#include "osdlib/osd_NodeM.h"
#include "osdlib/osd_SymbolI.h"

// Serves both element names with a single class, so a caller tells them apart by position, not by
// class id.
class osd_SymbolC : public osd_NodeM<osd_SymbolI, osd_SymbolC> {
public:
    explicit osd_SymbolC(Element* p_poElement);
    ~osd_SymbolC() override;

    BooleanT GetName(const char*& p_sOut) const override;
    BooleanT GetValue(const char*& p_sOut) const override;
    BooleanT GetMode(const char*& p_sOut) const override;

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_SymbolI, osd_SymbolC>;

    // Not owned by the node.
    Element* m_poElement;
    // This and the two texts below are owned copies, freed one by one in the destructor.
    char* m_sName;
    char* m_sValue;
    char* m_sMode;
    osd_BaseC* m_poBase;
};
