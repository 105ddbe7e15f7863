/*
 * Steps through a container by index, asking it for the child count each time, so the position
 * stops at the end and never runs past it by increments.
 */
#include "osdlib/osd_IteratorC.h"

#include "osdlib/osd_BaseC.h"

bool osd_IteratorC::AtEnd() const {
    return m_poBase != nullptr && m_nCurr >= m_poBase->GetNumChildren();
}

osd_BaseI* osd_IteratorC::operator*() const {
    return m_poBase != nullptr ? m_poBase->GetChild(m_nCurr) : nullptr;
}

osd_IteratorC& osd_IteratorC::operator++() {
    if (m_poBase != nullptr && !AtEnd()) {
        ++m_nCurr;
    }
    return *this;
}

osd_IteratorC& osd_IteratorC::operator++(int) { return ++*this; }

bool osd_IteratorC::operator==(const osd_IteratorC& p_Other) const {
    const bool same = m_poBase == p_Other.m_poBase;
    // Past the end the index no longer matters: with 3 children, positions 3 and 5 are equal.
    if (!AtEnd()) {
        return same && m_nCurr == p_Other.m_nCurr;
    }
    return same && p_Other.AtEnd();
}
