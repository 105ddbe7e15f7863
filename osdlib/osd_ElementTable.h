// The element vocabulary of a software description, held once: which child
// elements of which node become child nodes, and which give the node's own
// values. Both construction passes read it, so what one counts the other
// builds.
#pragma once

class Element;

enum osd_NodeKindE {
    OSD_NODE_NONE,
    OSD_NODE_DOCUMENT,
    OSD_NODE_IMPLEMENTATION,
    OSD_NODE_DEPENDENCY,
    OSD_NODE_CALLOUT,
    OSD_NODE_PREREQUISITE,
    OSD_NODE_HARDWARE_VALUE,
    OSD_NODE_OS,
    OSD_NODE_OS_VERSION,
    OSD_NODE_PROCESSOR,
    OSD_NODE_LANGUAGE,
    OSD_NODE_ARCHITECTURE,
    OSD_NODE_LOCALE,
    OSD_NODE_CODEBASE,
    OSD_NODE_SYMBOL,
    OSD_NODE_USER_DOMAIN,
    OSD_NODE_PROPERTY
};

// Child elements that give a value of their parent instead of a node.
enum osd_ScalarE {
    OSD_SCALAR_NONE,
    OSD_SCALAR_ABSTRACT,
    OSD_SCALAR_LICENSE,
    OSD_SCALAR_TITLE,
    OSD_SCALAR_SPLASH,
    OSD_SCALAR_DISKSIZE,
    OSD_SCALAR_MEMSIZE,
    OSD_SCALAR_IMPLTYPE,
    OSD_SCALAR_VM,
    OSD_SCALAR_BANNER,
    OSD_SCALAR_BANNERHYPERLINK,
    OSD_SCALAR_DIGEST
};

struct osd_ElementRowT {
    osd_NodeKindE m_eParent;
    const char* m_sName;
    osd_NodeKindE m_eChild;  // OSD_NODE_NONE for a value row
    osd_ScalarE m_eScalar;   // OSD_SCALAR_NONE for a node row
};

// The row for a child node of a parent kind; null for anything that is not
// an element or is not listed under that parent.
const osd_ElementRowT* osd_FindRow(osd_NodeKindE p_eParent, Element* p_poChild);

// How many descriptions may nest inside the outermost one; a deeper
// "SOFTPKG" is neither counted nor built.
const int c_osd_MaxNestedDescriptions = 32;
