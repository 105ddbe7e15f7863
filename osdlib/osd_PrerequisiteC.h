// A prerequisite element with its hardware-value children.
#pragma once

#include "osdlib/osd_NodeM.h"
#include "osdlib/osd_PrerequisiteI.h"

// Holds both attribute groups whatever the type is; the getters choose between them later.
class osd_PrerequisiteC : public osd_NodeM<osd_PrerequisiteI, osd_PrerequisiteC> {
public:
    explicit osd_PrerequisiteC(Element* p_poElement);
    ~osd_PrerequisiteC() override;

    BooleanT GetType(const char*& p_sOut) const override;
    BooleanT GetSoftwareValues(const char*& p_sName, const char*& p_sVersion, const char*& p_sMatch,
                               const char*& p_sProductCode) const override;
    BooleanT GetHardwareValues(const char*& p_sHardwareClass, const char*& p_sProperty) const override;

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_PrerequisiteI, osd_PrerequisiteC>;

    // Borrowed from the caller: the destructor does not delete it.
    Element* m_poElement;
    // This and the six texts below are owned copies, null while the attribute is absent.
    char* m_sType;
    char* m_sName;
    char* m_sMatch;
    char* m_sVersion;
    char* m_sProductCode;
    char* m_sClass;
    char* m_sProperty;
    // Owned container of the children, deleted with the node.
    osd_BaseC* m_poBase;
};
