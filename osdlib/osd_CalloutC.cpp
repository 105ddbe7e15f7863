/*
 * Turns one callout element into a node that keeps its own copies of what it reads. The
 * constructor walks the attributes once, sending the known names to their own fields and each pair
 * to two parallel lists. It then builds the children and copies each code base's reference into an
 * array, so the position lookup needs no child access. The getters read that state, and the
 * destructor releases it.
 */
#include "osdlib/osd_CalloutC.h"

#include "common/string/api/StringArrayC.h"
#include "osdlib/osd_CodeBaseC.h"
#include "osdlib/osd_NodeBuilder.h"
#include "osdlib/osd_NodeSupport.h"

// The id comes from the variable's own address, so classes differ without a shared list of
// numbers. It may change from run to run: compare it, never store it.
unsigned long osd_CalloutC::m_nClassId = osd_AddressOf(&osd_CalloutC::m_nClassId);

osd_CalloutC::osd_CalloutC(Element* p_poElement)
    : m_sAction(nullptr),
      m_sType(nullptr),
      m_sPkgName(nullptr),
      m_sClassID(nullptr),
      m_sClassName(nullptr),
      m_bMandatory(0),
      m_bMandatoryExists(0),
      m_aHRefs(nullptr),
      m_nBases(0),
      m_poElement(p_poElement),
      m_poBase(new osd_BaseC()),
      m_AttributesP(new StringArrayC()),
      m_ValuesP(new StringArrayC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement != nullptr) {
        osd_ForEachAttribute(m_poElement, [this](const char* p_sName, const char* p_sValue) {
            if (osd_SameName(p_sName, "CLSID")) {
                osd_SetText(m_sClassID, p_sValue);
            } else if (osd_SameName(p_sName, "CLASS")) {
                osd_SetText(m_sClassName, p_sValue);
            } else if (osd_SameName(p_sName, "TYPE")) {
                osd_SetText(m_sType, p_sValue);
            } else if (osd_SameName(p_sName, "MANDATORY")) {
                m_bMandatory = osd_IsTrue(p_sValue);
                m_bMandatoryExists = 1;
            }
            // Recognised names get here too, so the lists hold the whole element. Adding to both
            // lists in step, with "" for null, keeps name i beside value i.
            m_AttributesP->add(StringC(p_sName != nullptr ? p_sName : "", StringC::CC_SYS8));
            m_ValuesP->add(StringC(p_sValue != nullptr ? p_sValue : "", StringC::CC_SYS8));
        });
        // The code bases, and beside them their references.
        osd_BuildChildren(m_poElement, OSD_NODE_CALLOUT, 0, *m_poBase, nullptr);
        m_nBases = m_poBase->GetNumChildren();
        if (m_nBases > 0) {
            // The trailing () makes each slot null before osd_SetText is handed it.
            m_aHRefs = new char*[m_nBases]();
        }
        for (int i = 0; i < m_nBases; ++i) {
            const char* href = nullptr;
            // The cast is unchecked and relies on a callout's children being code bases. One
            // without "HREF" keeps its slot, so position i is child i.
            static_cast<osd_CodeBaseC*>(m_poBase->GetChild(i))->GetHref(href);
            osd_SetText(m_aHRefs[i], href);
        }
    }
    // Set outside the null check, so a node without an element has its action too.
    osd_SetText(m_sAction, "Install");
}

osd_CalloutC::~osd_CalloutC() {
    for (int i = 0; i < m_nBases; ++i) {
        osd_FreeText(m_aHRefs[i]);
    }
    delete[] m_aHRefs;
    for (char** text : {&m_sClassID, &m_sClassName, &m_sAction, &m_sType, &m_sPkgName}) {
        osd_FreeText(*text);
    }
    delete m_poBase;
    delete m_AttributesP;
    delete m_ValuesP;
}

BooleanT osd_CalloutC::GetAction(const char*& p_sOut) const { return osd_Held(m_sAction, p_sOut); }
BooleanT osd_CalloutC::GetType(const char*& p_sOut) const { return osd_Held(m_sType, p_sOut); }
BooleanT osd_CalloutC::GetPkgName(const char*& p_sOut) const { return osd_Held(m_sPkgName, p_sOut); }
BooleanT osd_CalloutC::ClassID(const char*& p_sOut) const { return osd_Held(m_sClassID, p_sOut); }
BooleanT osd_CalloutC::ClassName(const char*& p_sOut) const { return osd_Held(m_sClassName, p_sOut); }

BooleanT osd_CalloutC::Mandatory(BooleanT& p_bOut) const {
    p_bOut = m_bMandatory;
    return m_bMandatoryExists;
}

const char* osd_CalloutC::NthCodebase(int p_nIndex) const {
    return p_nIndex >= 0 && p_nIndex < m_nBases ? m_aHRefs[p_nIndex] : nullptr;
}
