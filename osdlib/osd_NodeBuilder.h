// The two construction passes every node with children follows: the first
// hands value elements to the node and counts the elements that become child
// nodes, the second builds those in file order into the node's container.
#pragma once

#include "osdlib/osd_ElementTable.h"

class Element;
class osd_BaseC;
class osd_BaseI;

// Receives the value elements of the first pass.
class osd_ScalarSinkI {
public:
    virtual void Scalar(osd_ScalarE p_eScalar, Element* p_poElement) = 0;

protected:
    ~osd_ScalarSinkI() = default;
};

// p_nDepth: how deeply the node's description lies inside the outermost
// one (0 for that one). p_poSink may be null for nodes without values.
void osd_BuildChildren(Element* p_poElement, osd_NodeKindE p_eParent, int p_nDepth,
                       osd_BaseC& p_oBase, osd_ScalarSinkI* p_poSink);

// A new node of the kind from the element.
osd_BaseI* osd_CreateNode(osd_NodeKindE p_eKind, Element* p_poElement, int p_nDepth);
