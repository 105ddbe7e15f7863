/*
 * Copies a prerequisite's attributes into owned texts after building its children. The stored TYPE
 * then decides which group getter succeeds: a software node refuses the hardware getter, and the
 * reverse. The pointers given out lead into the node's own copies, so they last only as long as
 * the node.
 */
#include "osdlib/osd_PrerequisiteC.h"

#include "osdlib/osd_NodeBuilder.h"
#include "osdlib/osd_NodeSupport.h"

unsigned long osd_PrerequisiteC::m_nClassId = osd_AddressOf(&osd_PrerequisiteC::m_nClassId);

osd_PrerequisiteC::osd_PrerequisiteC(Element* p_poElement)
    : m_poElement(p_poElement),
      m_sType(nullptr),
      m_sName(nullptr),
      m_sMatch(nullptr),
      m_sVersion(nullptr),
      m_sProductCode(nullptr),
      m_sClass(nullptr),
      m_sProperty(nullptr),
      m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement == nullptr) {
        return;
    }
    osd_BuildChildren(m_poElement, OSD_NODE_PREREQUISITE, 0, *m_poBase, nullptr);
    osd_ReadTextAttributes(m_poElement, {{"TYPE", &m_sType},
                                         {"NAME", &m_sName},
                                         {"VERSION", &m_sVersion},
                                         {"PRODUCTCODE", &m_sProductCode},
                                         {"CLASS", &m_sClass},
                                         {"PROPERTY", &m_sProperty},
                                         {"MATCH", &m_sMatch}});
}

osd_PrerequisiteC::~osd_PrerequisiteC() {
    // Lists the seven text fields by address, so that osd_FreeText works on the field itself; a
    // new text field must be added here as well.
    for (char** text : {&m_sType, &m_sName, &m_sMatch, &m_sVersion, &m_sProductCode, &m_sClass, &m_sProperty}) {
        osd_FreeText(*text);
    }
    delete m_poBase;
}

BooleanT osd_PrerequisiteC::GetType(const char*& p_sOut) const { return osd_Held(m_sType, p_sOut); }

BooleanT osd_PrerequisiteC::GetSoftwareValues(const char*& p_sName, const char*& p_sVersion,
                                              const char*& p_sMatch, const char*& p_sProductCode) const {
    // A missing TYPE is null and matches nothing, so both group getters then answer 0 and leave
    // the caller's variables as they were.
    if (!osd_SameName(m_sType, "Software")) {
        return 0;
    }
    // Success depends on the type alone: an attribute the element lacks comes out as null beside
    // the answer 1.
    p_sName = m_sName;
    p_sVersion = m_sVersion;
    p_sMatch = m_sMatch;
    p_sProductCode = m_sProductCode;
    return 1;
}

BooleanT osd_PrerequisiteC::GetHardwareValues(const char*& p_sHardwareClass, const char*& p_sProperty) const {
    if (!osd_SameName(m_sType, "Hardware")) {
        return 0;
    }
    p_sHardwareClass = m_sClass;
    p_sProperty = m_sProperty;
    return 1;
}
