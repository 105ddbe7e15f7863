// What every node class shares: its class id and its children, both from the
// class itself (ClassT::ClassId() and its m_poBase container).
#pragma once

#include "osdlib/osd_BaseC.h"

class Element;

template <class InterfaceT, class ClassT>
class osd_NodeM : public InterfaceT {
public:
    unsigned long GetClassId() const override { return ClassT::ClassId(); }
    osd_IteratorC begin() const override { return Children().begin(); }
    osd_IteratorC end() const override { return Children().end(); }

protected:
    osd_NodeM() = default;
    osd_NodeM(const osd_NodeM&) = delete;
    osd_NodeM& operator=(const osd_NodeM&) = delete;

private:
    const osd_BaseC& Children() const { return *static_cast<const ClassT*>(this)->m_poBase; }
};

// The check every node constructor makes of its element.
void osd_RequireElement(const Element* p_poElement);
