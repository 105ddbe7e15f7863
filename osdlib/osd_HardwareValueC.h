// A hardware-value element: "VALUE" and "MATCH".
#pragma once

#include "osdlib/osd_HardwareValueI.h"
#include "osdlib/osd_NodeM.h"

// Holds its own copies of the two texts, and a container that the base template uses for
// iteration. Copying is disabled by the base, so each string is freed once.
class osd_HardwareValueC : public osd_NodeM<osd_HardwareValueI, osd_HardwareValueC> {
public:
    explicit osd_HardwareValueC(Element* p_poElement);
    ~osd_HardwareValueC() override;

    BooleanT GetValue(const char*& p_sOut) const override;
    BooleanT GetMatch(const char*& p_sOut) const override;

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    // The base template reads the private m_poBase.
    friend class osd_NodeM<osd_HardwareValueI, osd_HardwareValueC>;

    Element* m_poElement;
    char* m_sValue;
    char* m_sMatch;
    osd_BaseC* m_poBase;
};
