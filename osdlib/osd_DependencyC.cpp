/*
 * Builds a dependency node from its element: the children first, then three text attributes, then
 * a default action if none was read. The text getters answer from the node's copies, while the
 * filter question is worked out from the children at each call.
 */
#include "osdlib/osd_DependencyC.h"

#include "osdlib/osd_NodeBuilder.h"
#include "osdlib/osd_NodeSupport.h"
#include "osdlib/osd_OsC.h"
#include "osdlib/osd_SingleValueNodes.h"

unsigned long osd_DependencyC::m_nClassId = osd_AddressOf(&osd_DependencyC::m_nClassId);

osd_DependencyC::osd_DependencyC(Element* p_poElement, int p_nDepth)
    : m_poElement(p_poElement), m_sAction(nullptr), m_sType(nullptr), m_sPkgName(nullptr), m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement != nullptr) {
        osd_BuildChildren(m_poElement, OSD_NODE_DEPENDENCY, p_nDepth, *m_poBase, nullptr);
        osd_ReadTextAttributes(m_poElement,
                               {{"ACTION", &m_sAction}, {"TYPE", &m_sType}, {"PKGNAME", &m_sPkgName}});
    }
    // Tested after the attributes are read, so a given "ACTION" wins; a node without an element
    // gets the default as well.
    if (m_sAction == nullptr) {
        osd_SetText(m_sAction, "Assert");
    }
}

osd_DependencyC::~osd_DependencyC() {
    osd_FreeText(m_sAction);
    osd_FreeText(m_sType);
    osd_FreeText(m_sPkgName);
    delete m_poBase;
}

BooleanT osd_DependencyC::GetAction(const char*& p_sOut) const { return osd_Held(m_sAction, p_sOut); }
BooleanT osd_DependencyC::GetType(const char*& p_sOut) const { return osd_Held(m_sType, p_sOut); }
BooleanT osd_DependencyC::GetPkgName(const char*& p_sOut) const { return osd_Held(m_sPkgName, p_sOut); }

BooleanT osd_DependencyC::HasFilteringData() {
    for (osd_IteratorC it = begin(); it != end(); ++it) {
        const unsigned long id = (*it)->GetClassId();
        // Only the node's own children are compared, so a filter deeper inside a nested package
        // does not count here.
        if (id == osd_OsC::ClassId() || id == osd_LanguageC::ClassId() || id == osd_ArchitectureC::ClassId()) {
            return 1;
        }
    }
    return 0;
}
