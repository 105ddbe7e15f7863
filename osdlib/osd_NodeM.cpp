/*
 * Asserts that a node constructor was given an element to read.
 */
#include "osdlib/osd_NodeM.h"

#include "common/cmnlib/assert.h"

void osd_RequireElement(const Element* p_poElement) {
    CMN_ASSERT_MSG(p_poElement != nullptr, "m_poElement != NULL");
}
