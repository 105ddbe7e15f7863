/*
 * Keeps each value as an env_MonoParamC in a list and works on the one under the cursor
 * m_iCurrent. A null cursor means past the end: Add and Last leave it there, Get then answers
 * m_sNULL and Set appends. Callers use First before they read from the start.
 */
#include "envlib/env_MultiParamC.h"

#include "envlib/env_FunctionI.h"
#include "envlib/env_MonoParamC.h"
#include "envlib/stl_EnvMonoParamMemoryManagerC.h"

const StringC env_MultiParamC::m_sNULL;

// The list keeps its elements in the order they were added: it is never
// sorted by its own Compare, which orders the element pointers.
env_MultiParamC::env_MultiParamC(BooleanT, BooleanT p_Unique)
    : m_Opts(), m_oContents(new stl_EnvMonoParamMemoryManagerC(), nullptr, 0, p_Unique),
      m_iCurrent(&m_oContents) {}

env_MultiParamC::env_MultiParamC(const env_MonoParamC& p_Value)
    : m_Opts(), m_oContents(new stl_EnvMonoParamMemoryManagerC(), nullptr, 0, 0),
      m_iCurrent(&m_oContents) {
    append(p_Value.Get());
    First();
}

// The cursor is built over this object's own list, since a cursor taken from p_Other would walk
// the other list's nodes.
env_MultiParamC::env_MultiParamC(const env_MultiParamC& p_Other)
    : SxlEnvParamI(), m_Opts(), m_oContents(p_Other.m_oContents), m_iCurrent(&m_oContents) {}

env_MultiParamC::~env_MultiParamC() {}

env_MonoParamC* env_MultiParamC::element(const stl_ListItemS* p_Node) {
    return static_cast<env_MonoParamC*>(p_Node->pItem);
}

void env_MultiParamC::append(const StringC& p_Value) {
    m_oContents.insert(new env_MonoParamC(p_Value));
}

void env_MultiParamC::Set(const StringC& p_Value) {
    if (m_iCurrent.IsDone()) {
        // Add is virtual, so a derived class may still refuse the value.
        Add(p_Value, 0);
        return;
    }
    element(m_iCurrent.ListItem())->Set(p_Value);
}

StringC env_MultiParamC::Get() const {
    if (m_iCurrent.IsDone()) return m_sNULL;
    return element(m_iCurrent.ListItem())->Get();
}

BooleanT env_MultiParamC::Add(const StringC& p_Value, unsigned char) {
    append(p_Value);
    m_iCurrent.Set(nullptr);
    return 1;
}

void env_MultiParamC::Remove() {
    stl_ListItemS* node = m_iCurrent.ListItem();
    if (node == nullptr) return;
    // The neighbour is picked before the erase, while the node's links can still be read. In a, b,
    // c, removing b moves the cursor to a, removing a moves it to b, and removing a sole element
    // leaves it null.
    stl_ListItemS* after = node->pPrev != nullptr ? node->pPrev : node->pNext;
    // The list's Compare matches the element pointer itself: this node.
    m_oContents.erase(node->pItem);
    m_iCurrent.Set(after);
}

void env_MultiParamC::First() { m_iCurrent.First(); }

// Moves past the end, not onto the last value: for a, b a Get now answers m_sNULL, and Prev is
// what brings the cursor to b.
void env_MultiParamC::Last() { m_iCurrent.Set(nullptr); }

void env_MultiParamC::Next() {
    stl_ListItemS* node = m_iCurrent.ListItem();
    // The cursor stops on the last element, so a loop has to end by IsLast or Count.
    if (node != nullptr && node->pNext != nullptr) m_iCurrent.Set(node->pNext);
}

void env_MultiParamC::Prev() {
    stl_ListItemS* node = m_iCurrent.ListItem();
    if (node == nullptr) {
        m_iCurrent.Set(m_oContents.rbegin());
    } else if (node->pPrev != nullptr) {
        m_iCurrent.Set(node->pPrev);
    }
}

BooleanT env_MultiParamC::IsFirst() const {
    return m_oContents.size() == 0 || m_iCurrent.ListItem() == m_oContents.begin();
}

BooleanT env_MultiParamC::IsLast() const {
    const stl_ListItemS* node = m_iCurrent.ListItem();
    // True both on the last element and past the end, so a loop on IsLast must deal with the last
    // value after it.
    return node == nullptr || node == m_oContents.rbegin();
}

BooleanT env_MultiParamC::IsEmpty() const { return m_oContents.size() == 0; }

int env_MultiParamC::Count() const { return m_oContents.size(); }

void env_MultiParamC::Apply(env_FunctionI& p_Function) {
    for (stl_ListItemS* node = m_oContents.begin(); node != nullptr; node = node->pNext) {
        element(node)->Apply(p_Function);
    }
    // The walk ignores the cursor, but afterwards the cursor is on the first element wherever it
    // stood before.
    First();
}

BooleanT env_MultiParamC::Find(env_FunctionI& p_Function) {
    // The search includes the cursor's own element, so repeating it after a hit finds the same one
    // unless the cursor has moved. From past the end it finds nothing.
    for (stl_ListItemS* node = m_iCurrent.ListItem(); node != nullptr; node = node->pNext) {
        if (element(node)->Find(p_Function)) {
            m_iCurrent.Set(node);
            return 1;
        }
    }
    m_iCurrent.Set(nullptr);
    return 0;
}

env_EnvOptsC& env_MultiParamC::GetOpts() { return m_Opts; }

const env_EnvOptsC& env_MultiParamC::GetOpts() const { return m_Opts; }
