/*
 * Builds the node for a software package and holds its values. The constructor picks the element,
 * lets osd_BuildChildren create the child nodes and report the value elements to a small sink, and
 * then reads the attributes. After that the getters work on the node's own copies and no longer
 * touch the tree. The raw text and the catalog name are not set here: they arrive later through
 * their setters.
 */
#include "osdlib/osd_DocumentC.h"

#include "common/cmnlib/assert.h"
#include "osdlib/osd_NodeBuilder.h"
#include "osdlib/osd_NodeSupport.h"
#include "weblib/web_Keywords.h"
#include "xmllib/Document.h"

unsigned long osd_DocumentC::m_nClassId = osd_AddressOf(&osd_DocumentC::m_nClassId);

// The value elements of the first pass.
class osd_DocumentValuesT : public osd_ScalarSinkI {
public:
    explicit osd_DocumentValuesT(osd_DocumentC& p_oNode) : m_oNode(p_oNode) {}

    // Title and abstract are taken from the element's text, license and splash from its "HREF".
    // When a kind is reported twice, the later value replaces the earlier one.
    void Scalar(osd_ScalarE p_eScalar, Element* p_poElement) override {
        switch (p_eScalar) {
            case OSD_SCALAR_ABSTRACT:
                osd_SetText(m_oNode.m_sAbstract, p_poElement->getText());
                break;
            case OSD_SCALAR_LICENSE:
                osd_SetText(m_oNode.m_sLicense, p_poElement->getAttribute("HREF"));
                break;
            case OSD_SCALAR_TITLE:
                osd_SetText(m_oNode.m_sTitle, p_poElement->getText());
                break;
            case OSD_SCALAR_SPLASH:
                osd_SetText(m_oNode.m_sSplash, p_poElement->getAttribute("HREF"));
                break;
            default:
                break;
        }
    }

private:
    osd_DocumentC& m_oNode;
};

osd_DocumentC::osd_DocumentC(Document* p_poDocument, Element* p_poElement, int p_nDepth)
    : m_poDocument(p_poDocument),
      m_poElement(p_poElement),
      m_sAbstract(nullptr),
      m_sLicense(nullptr),
      m_sTitle(nullptr),
      m_sSplash(nullptr),
      m_sName(nullptr),
      m_sVersion(nullptr),
      m_sType(nullptr),
      m_sFormat(nullptr),
      m_sHref(nullptr),
      m_poBase(new osd_BaseC()),
      m_sRawDocument(nullptr),
      m_sCatalogName(nullptr),
      m_bSelfUpdate(0),
      m_bSelfPatch(0) {
    CMN_ASSERT_MSG(m_poDocument != nullptr || m_poElement != nullptr, "m_poDocument != NULL || m_poElement != NULL");
    // A given element wins over the tree; the root is looked up only without one. For a nested
    // package this keeps the node on its own "SOFTPKG" instead of the outermost.
    if (m_poElement == nullptr && m_poDocument != nullptr) {
        m_poElement = m_poDocument->getRoot();
    }
    // Still a usable node: the texts stay null, both flags stay 0 and the child list exists but is
    // empty.
    if (m_poElement == nullptr) {
        return;
    }
    // The sink lives on the stack and refers to this node, so it must not be kept beyond the call
    // below.
    osd_DocumentValuesT values(*this);
    osd_BuildChildren(m_poElement, OSD_NODE_DOCUMENT, p_nDepth, *m_poBase, &values);
    ReadAttributes();
}

void osd_DocumentC::ReadAttributes() {
    osd_ReadTextAttributes(m_poElement, {{"NAME", &m_sName},
                                         {"VERSION", &m_sVersion},
                                         {"TYPE", &m_sType},
                                         {"FORMAT", &m_sFormat},
                                         {"HREF", &m_sHref}});
    // The second walk looks for presence alone: the value is ignored, so the attribute sets its
    // flag whatever its text is.
    osd_ForEachAttribute(m_poElement, [this](const char* p_sName, const char*) {
        if (osd_SameName(p_sName, "SELFUPDATE")) {
            m_bSelfUpdate = 1;
        } else if (osd_SameName(p_sName, "SELFPATCH")) {
            m_bSelfPatch = 1;
        }
    });
    // The reserved package name marks a self-update even without the attribute, and needs m_sName
    // to be read first.
    if (osd_SameName(m_sName, MRL_VAL_SELF_CAT)) {
        m_bSelfUpdate = 1;
    }
}

osd_DocumentC::~osd_DocumentC() {
    for (char** text : {&m_sAbstract, &m_sLicense, &m_sTitle, &m_sSplash, &m_sName, &m_sVersion, &m_sType,
                        &m_sFormat, &m_sHref, &m_sCatalogName}) {
        osd_FreeText(*text);
    }
    delete m_poBase;
    // The raw text came from new[] outside this class, so it needs delete[] and not osd_FreeText.
    delete[] m_sRawDocument;
}

BooleanT osd_DocumentC::GetAbstract(const char*& p_sOut) const { return osd_Held(m_sAbstract, p_sOut); }
BooleanT osd_DocumentC::GetLicense(const char*& p_sOut) const { return osd_Held(m_sLicense, p_sOut); }
BooleanT osd_DocumentC::GetTitle(const char*& p_sOut) const { return osd_Held(m_sTitle, p_sOut); }
BooleanT osd_DocumentC::GetSplash(const char*& p_sOut) const { return osd_Held(m_sSplash, p_sOut); }
BooleanT osd_DocumentC::GetName(const char*& p_sOut) const { return osd_Held(m_sName, p_sOut); }
BooleanT osd_DocumentC::GetVersion(const char*& p_sOut) const { return osd_Held(m_sVersion, p_sOut); }
BooleanT osd_DocumentC::GetType(const char*& p_sOut) const { return osd_Held(m_sType, p_sOut); }
BooleanT osd_DocumentC::GetFormat(const char*& p_sOut) const { return osd_Held(m_sFormat, p_sOut); }
BooleanT osd_DocumentC::GetHref(const char*& p_sOut) const { return osd_Held(m_sHref, p_sOut); }
BooleanT osd_DocumentC::GetCatalogName(const char*& p_sOut) const { return osd_Held(m_sCatalogName, p_sOut); }

BooleanT osd_DocumentC::IsSelfUpdate() const {
    return m_bSelfUpdate || osd_SameName(m_sName, MRL_VAL_SELF_CAT);
}

void osd_DocumentC::SetRawDocument(char* p_sText) {
    // The old text goes first, so a pointer taken earlier from GetRawDocument ends here, and the
    // argument must not be the text already held.
    delete[] m_sRawDocument;
    m_sRawDocument = p_sText;
}

void osd_DocumentC::SetCatalogName(const char* p_sName) { osd_SetText(m_sCatalogName, p_sName); }
