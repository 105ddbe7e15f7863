// An "IMPLEMENTATION" element. Its own attributes are not read.
#pragma once

#include "osdlib/osd_ImplementationI.h"
#include "osdlib/osd_NodeM.h"

// Keeps the values of one implementation element beside the container of its child nodes. The
// fields are filled once, during construction, and the texts are copies owned by the node, so
// pointers from the getters end with it. A size of -1 or a null text means that nothing is held.
class osd_ImplementationC : public osd_NodeM<osd_ImplementationI, osd_ImplementationC> {
public:
    // p_nDepth: how deeply the enclosing description is nested.
    explicit osd_ImplementationC(Element* p_poElement, int p_nDepth = 0);
    ~osd_ImplementationC() override;

    BooleanT GetDiskSize(long& p_nOut) const override;
    BooleanT GetMemSize(long& p_nOut) const override;
    BooleanT GetImplementationType(const char*& p_sOut) const override;
    BooleanT GetVirtualMachine(const char*& p_sOut) const override;
    BooleanT GetBanner(const char*& p_sOut) const override;
    BooleanT GetBannerHyperlink(const char*& p_sOut) const override;
    BooleanT GetMD5(const char*& p_sOut) const override;
    BooleanT HasDependencyData() override;

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    // Lets the base template reach m_poBase for begin() and end().
    friend class osd_NodeM<osd_ImplementationI, osd_ImplementationC>;
    // The sink writes straight into the private value fields while the constructor runs.
    friend class osd_ImplementationValuesT;

    Element* m_poElement;
    long m_nDiskSize;
    long m_nMemSize;
    char* m_sImplType;
    char* m_sVirtualMachine;
    char* m_sBanner;
    char* m_sBannerHyperlink;
    char* m_sMD5;
    osd_BaseC* m_poBase;
};
