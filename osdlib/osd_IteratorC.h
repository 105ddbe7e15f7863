// A position in a node's children. Every iterator at or past the end equals
// end(), so a loop from begin() while it differs from end() visits each
// child once. Valid while its container lives.
#pragma once

class osd_BaseC;
class osd_BaseI;

class osd_IteratorC {
public:
    osd_IteratorC() : m_poBase(nullptr), m_nCurr(0) {}
    osd_IteratorC(const osd_BaseC* p_poBase, int p_nPos) : m_poBase(p_poBase), m_nCurr(p_nPos) {}

    // The node at the position; null without a container or at the end.
    osd_BaseI* operator*() const;
    // Both forms advance up to the end and return the iterator itself.
    osd_IteratorC& operator++();
    osd_IteratorC& operator++(int);
    bool operator==(const osd_IteratorC& p_Other) const;
    bool operator!=(const osd_IteratorC& p_Other) const { return !(*this == p_Other); }

private:
    bool AtEnd() const;

    const osd_BaseC* m_poBase;
    int m_nCurr;
};
