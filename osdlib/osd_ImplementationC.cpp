/*
 * Turns an implementation element into a node with sizes, texts and child nodes. The constructor
 * hands osd_BuildChildren a sink, which stores the value elements in the node's fields during the
 * first pass; the child nodes are built afterwards into m_poBase. The getters then only report
 * what is held.
 */
#include "osdlib/osd_ImplementationC.h"

#include "osdlib/osd_CodeBaseC.h"
#include "osdlib/osd_DependencyC.h"
#include "osdlib/osd_NodeBuilder.h"
#include "osdlib/osd_NodeSupport.h"
#include "xmllib/Element.h"

unsigned long osd_ImplementationC::m_nClassId = osd_AddressOf(&osd_ImplementationC::m_nClassId);

// The value elements of the first pass.
class osd_ImplementationValuesT : public osd_ScalarSinkI {
public:
    explicit osd_ImplementationValuesT(osd_ImplementationC& p_oNode) : m_oNode(p_oNode) {}

    // When a value element occurs twice the later one wins, because osd_SetText frees the earlier
    // text. A text element without its attribute clears the field, unlike a size.
    void Scalar(osd_ScalarE p_eScalar, Element* p_poElement) override {
        switch (p_eScalar) {
            case OSD_SCALAR_DISKSIZE:
                ReadSize(p_poElement, m_oNode.m_nDiskSize);
                break;
            case OSD_SCALAR_MEMSIZE:
                ReadSize(p_poElement, m_oNode.m_nMemSize);
                break;
            case OSD_SCALAR_IMPLTYPE:
                osd_SetText(m_oNode.m_sImplType, p_poElement->getAttribute("VALUE"));
                break;
            case OSD_SCALAR_VM:
                osd_SetText(m_oNode.m_sVirtualMachine, p_poElement->getAttribute("VALUE"));
                break;
            case OSD_SCALAR_BANNER:
                osd_SetText(m_oNode.m_sBanner, p_poElement->getAttribute("HREF"));
                break;
            case OSD_SCALAR_BANNERHYPERLINK:
                osd_SetText(m_oNode.m_sBannerHyperlink, p_poElement->getAttribute("HREF"));
                break;
            case OSD_SCALAR_DIGEST:
                // The algorithm name is compared without regard to case, so "md5" matches too. A
                // digest of another kind leaves the MD5 text already held untouched.
                if (osd_SameName(p_poElement->getAttribute("ALGORITHM"), "MD5")) {
                    osd_SetText(m_oNode.m_sMD5, p_poElement->getAttribute("VALUE"));
                }
                break;
            default:
                break;
        }
    }

private:
    // Without "VALUE" the size stays as it was.
    static void ReadSize(Element* p_poElement, long& p_nSize) {
        const char* value = p_poElement->getAttribute("VALUE");
        if (value != nullptr) {
            // A number too large for a long gives -1 and so replaces a size read earlier.
            p_nSize = osd_ReadSize(value);
        }
    }

    osd_ImplementationC& m_oNode;
};

// The sizes start at -1, meaning none held, and the texts at null, because the sink calls
// osd_SetText, which frees whatever the field points to.
osd_ImplementationC::osd_ImplementationC(Element* p_poElement, int p_nDepth)
    : m_poElement(p_poElement),
      m_nDiskSize(-1),
      m_nMemSize(-1),
      m_sImplType(nullptr),
      m_sVirtualMachine(nullptr),
      m_sBanner(nullptr),
      m_sBannerHyperlink(nullptr),
      m_sMD5(nullptr),
      m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    // Without an element the node keeps these starting values and gets no children, if the check
    // above returns at all.
    if (m_poElement != nullptr) {
        osd_ImplementationValuesT values(*this);
        // The depth is passed on unchanged, since only a nested description adds a level. The sink
        // is a local object and is needed only during this call.
        osd_BuildChildren(m_poElement, OSD_NODE_IMPLEMENTATION, p_nDepth, *m_poBase, &values);
    }
}

osd_ImplementationC::~osd_ImplementationC() {
    // Goes over the addresses of the fields because osd_FreeText also sets each one to null.
    for (char** text : {&m_sImplType, &m_sVirtualMachine, &m_sBanner, &m_sBannerHyperlink, &m_sMD5}) {
        osd_FreeText(*text);
    }
    delete m_poBase;
}

BooleanT osd_ImplementationC::GetDiskSize(long& p_nOut) const { return osd_HeldSize(m_nDiskSize, p_nOut); }
BooleanT osd_ImplementationC::GetMemSize(long& p_nOut) const { return osd_HeldSize(m_nMemSize, p_nOut); }
BooleanT osd_ImplementationC::GetImplementationType(const char*& p_sOut) const {
    return osd_Held(m_sImplType, p_sOut);
}
BooleanT osd_ImplementationC::GetVirtualMachine(const char*& p_sOut) const {
    return osd_Held(m_sVirtualMachine, p_sOut);
}
BooleanT osd_ImplementationC::GetBanner(const char*& p_sOut) const { return osd_Held(m_sBanner, p_sOut); }
BooleanT osd_ImplementationC::GetBannerHyperlink(const char*& p_sOut) const {
    return osd_Held(m_sBannerHyperlink, p_sOut);
}
BooleanT osd_ImplementationC::GetMD5(const char*& p_sOut) const { return osd_Held(m_sMD5, p_sOut); }

// Looks at direct children only, by class id, and stops at the first match. No child is tested for
// null: osd_CreateNode returns null only for OSD_NODE_NONE, which the builder filters out.
BooleanT osd_ImplementationC::HasDependencyData() {
    for (osd_IteratorC it = begin(); it != end(); ++it) {
        if ((*it)->GetClassId() == osd_DependencyC::ClassId()) {
            return 1;
        }
    }
    return 0;
}
