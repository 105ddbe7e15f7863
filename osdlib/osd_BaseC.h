// The children of a node: an owned array of owned nodes in file order.
#pragma once

#include "osdlib/osd_BaseI.h"

class osd_BaseC : public osd_BaseI {
public:
    osd_BaseC() : m_aoChildren(nullptr), m_nNumChildren(0) {}
    osd_BaseC(const osd_BaseC&) = delete;
    osd_BaseC& operator=(const osd_BaseC&) = delete;
    // Deletes every child, then the array.
    ~osd_BaseC() override;

    unsigned long GetClassId() const override { return ClassId(); }
    osd_IteratorC begin() const override { return osd_IteratorC(this, 0); }
    osd_IteratorC end() const override { return osd_IteratorC(this, m_nNumChildren); }

    int GetNumChildren() const { return m_nNumChildren; }
    // Null outside 0 to count - 1.
    osd_BaseI* GetChild(int p_nIndex) const;
    // An index outside 0 to count - 1 is ignored.
    void SetChild(int p_nIndex, osd_BaseI* p_poNode);
    // n empty slots; the old array goes, not the nodes it held.
    void SetNumChildren(int p_nCount);

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    osd_BaseI** m_aoChildren;
    int m_nNumChildren;
};
