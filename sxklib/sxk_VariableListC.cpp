/*
 * Holds the task's variables in sorted order, owns them, and answers which value the task sees for
 * a name. Compare places the deciding variable of a name before its others, so find can stop at
 * the first match, and GetEnvironment then weighs that one variable against the process
 * environment.
 */
#include "sxklib/sxk_VariableListC.h"

#include <cstdlib>
#include <cstring>

#include "common/cmnlib/CmnString.h"
#include "sxklib/sxk_VariableC.h"

namespace {

const char* nameOf(const sxk_VariableC* p_Variable) {
    return p_Variable->GetName() != nullptr ? p_Variable->GetName() : "";
}

}  // namespace

sxk_VariableListC::sxk_VariableListC() : sxk_ListC(true, true), m_sAppDir(nullptr) {}

sxk_VariableListC::~sxk_VariableListC() {
    while (!IsEmpty()) {
        auto* variable = static_cast<sxk_VariableC*>(Head()->poItem);
        // The variable leaves the list before it is freed, and Head is read again on each turn.
        Delete(variable);
        delete variable;
    }
    delete[] m_sAppDir;
}

int sxk_VariableListC::Compare(void* p_poItem1, void* p_poItem2) const {
    const auto* a = static_cast<const sxk_VariableC*>(p_poItem1);
    const auto* b = static_cast<const sxk_VariableC*>(p_poItem2);
    const int byName = strcmp(nameOf(a), nameOf(b));
    if (byName != 0) return byName;
    if (a->IsOverride() != b->IsOverride()) return a->IsOverride() ? -1 : 1;
    if (a->IsEnvironment() != b->IsEnvironment()) return a->IsEnvironment() ? 1 : -1;
    return 0;
}

void sxk_VariableListC::SetAppDir(const char* p_sAppDir) {
    // Copied before the old text is freed, so the pointer from GetAppDir can be passed back in.
    char* copy = StrDup(p_sAppDir);
    delete[] m_sAppDir;
    m_sAppDir = copy;
}

const sxk_VariableC* sxk_VariableListC::find(const char* p_sName) const {
    if (p_sName == nullptr) return nullptr;
    for (const sxk_ListElemS* e = Head(); e != nullptr; e = e->prNext) {
        const auto* variable = static_cast<const sxk_VariableC*>(e->poItem);
        if (strcmp(nameOf(variable), p_sName) == 0) return variable;
    }
    return nullptr;
}

const char* sxk_VariableListC::GetEnvironment(const char* p_sName) const {
    const sxk_VariableC* variable = find(p_sName);
    if (variable == nullptr) return GetEnv(p_sName);
    // With a plain PATH=/list here and PATH=/bin in the process the answer is /bin; an overriding
    // one gives /list.
    if (!variable->IsEnvironment() || variable->IsOverride()) return variable->GetValue();
    const char* process = GetEnv(p_sName);
    return process != nullptr ? process : variable->GetValue();
}

const char* sxk_VariableListC::GetEnv(const char* p_sName) {
    return p_sName != nullptr ? getenv(p_sName) : nullptr;
}
