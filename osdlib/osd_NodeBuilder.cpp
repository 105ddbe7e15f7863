/*
 * Builds the tree of nodes below an element. osd_BuildChildren counts and then creates the
 * children through osd_CreateNode, whose node constructors may call osd_BuildChildren again for
 * their own elements. The depth handed along this recursion limits how far descriptions nest.
 */
#include "osdlib/osd_NodeBuilder.h"

#include "common/cmnlib/assert.h"
#include "osdlib/osd_BaseC.h"
#include "osdlib/osd_CalloutC.h"
#include "osdlib/osd_CodeBaseC.h"
#include "osdlib/osd_DependencyC.h"
#include "osdlib/osd_DocumentC.h"
#include "osdlib/osd_HardwareValueC.h"
#include "osdlib/osd_ImplementationC.h"
#include "osdlib/osd_OsC.h"
#include "osdlib/osd_PrerequisiteC.h"
#include "osdlib/osd_PropertyC.h"
#include "osdlib/osd_SingleValueNodes.h"
#include "osdlib/osd_SymbolC.h"
#include "osdlib/osd_UserDomainC.h"
#include "xmllib/Element.h"
#include "xmllib/Enumeration.h"

namespace {

// The row of a child that becomes a node here; a description nested too
// deeply is left out.
const osd_ElementRowT* nodeRow(osd_NodeKindE p_eParent, int p_nDepth, Element* p_poChild) {
    // Both passes decide through this function, so the count and the nodes built agree. A change
    // to the filter in one pass alone would break that.
    const osd_ElementRowT* row = osd_FindRow(p_eParent, p_poChild);
    if (row == nullptr || row->m_eChild == OSD_NODE_NONE) {
        return nullptr;
    }
    // The outermost description has depth 0 and each nested one is built with its parent's depth
    // plus 1. At 31 one more is accepted and gets depth 32; inside that one a further description
    // is dropped.
    if (row->m_eChild == OSD_NODE_DOCUMENT && p_nDepth >= c_osd_MaxNestedDescriptions) {
        return nullptr;
    }
    return row;
}

Enumeration* childrenOf(Element* p_poElement) {
    Enumeration* children = p_poElement->getChildren();
    if (children != nullptr) {
        // Rewound on each call so that the second pass starts at the first child again.
        children->firstElement();
    }
    return children;
}

}  // namespace

void osd_BuildChildren(Element* p_poElement, osd_NodeKindE p_eParent, int p_nDepth,
                       osd_BaseC& p_oBase, osd_ScalarSinkI* p_poSink) {
    Enumeration* children = childrenOf(p_poElement);
    if (children == nullptr) {
        return;
    }
    int l_nNumChildren = 0;
    while (children->hasMoreElements()) {
        Element* child = static_cast<Element*>(children->nextElement());
        const osd_ElementRowT* row = osd_FindRow(p_eParent, child);
        // Values are delivered here, before any child node exists. Without a sink a value element
        // falls to the next test, where nodeRow rejects it because its row names no child kind.
        if (row != nullptr && row->m_eScalar != OSD_SCALAR_NONE && p_poSink != nullptr) {
            p_poSink->Scalar(row->m_eScalar, child);
        } else if (nodeRow(p_eParent, p_nDepth, child) != nullptr) {
            ++l_nNumChildren;
        }
    }
    // The container is left as it was when nothing is to be built.
    if (l_nNumChildren == 0) {
        return;
    }
    // Sized once from the first pass. Two node elements with a value element between them give a
    // count of 2 and fill slots 0 and 1.
    p_oBase.SetNumChildren(l_nNumChildren);
    int i = 0;
    children = childrenOf(p_poElement);
    // The bound on i keeps writes inside the counted slots, and the assertion after the loop
    // notices if fewer were filled.
    while (children->hasMoreElements() && i < l_nNumChildren) {
        Element* child = static_cast<Element*>(children->nextElement());
        const osd_ElementRowT* row = nodeRow(p_eParent, p_nDepth, child);
        if (row != nullptr) {
            p_oBase.SetChild(i++, osd_CreateNode(row->m_eChild, child, p_nDepth));
        }
    }
    CMN_ASSERT(i == l_nNumChildren);
}

// Each call makes a new node, which osd_BuildChildren places in the parent's container. There is
// no default label, so a kind added without a case here ends up as null.
osd_BaseI* osd_CreateNode(osd_NodeKindE p_eKind, Element* p_poElement, int p_nDepth) {
    switch (p_eKind) {
        case OSD_NODE_DOCUMENT:
            // The one place where the depth grows. Implementations and dependencies receive it
            // unchanged, so descriptions below them are still measured from the outermost one.
            return new osd_DocumentC(nullptr, p_poElement, p_nDepth + 1);
        case OSD_NODE_IMPLEMENTATION:
            return new osd_ImplementationC(p_poElement, p_nDepth);
        case OSD_NODE_DEPENDENCY:
            return new osd_DependencyC(p_poElement, p_nDepth);
        case OSD_NODE_CALLOUT:
            return new osd_CalloutC(p_poElement);
        case OSD_NODE_PREREQUISITE:
            return new osd_PrerequisiteC(p_poElement);
        case OSD_NODE_HARDWARE_VALUE:
            return new osd_HardwareValueC(p_poElement);
        case OSD_NODE_OS:
            return new osd_OsC(p_poElement);
        case OSD_NODE_OS_VERSION:
            return new osd_OsVersionC(p_poElement);
        case OSD_NODE_PROCESSOR:
            return new osd_ProcessorC(p_poElement);
        case OSD_NODE_LANGUAGE:
            return new osd_LanguageC(p_poElement);
        case OSD_NODE_ARCHITECTURE:
            return new osd_ArchitectureC(p_poElement);
        case OSD_NODE_LOCALE:
            return new osd_LocaleC(p_poElement);
        case OSD_NODE_CODEBASE:
            return new osd_CodeBaseC(p_poElement);
        case OSD_NODE_SYMBOL:
            return new osd_SymbolC(p_poElement);
        case OSD_NODE_USER_DOMAIN:
            return new osd_UserDomainC(p_poElement);
        case OSD_NODE_PROPERTY:
            return new osd_PropertyC(p_poElement);
        case OSD_NODE_NONE:
            break;
    }
    return nullptr;
}
