/*
 * Hands a kit variable list a new variable, both of whose flags follow p_bEnvironment; the list
 * keeps it only if Add succeeds, and a null list does nothing.
 */
#include "sxklib/sxk_AddVariable.h"

#include "common/string/api/Sys8C.h"
#include "sxklib/sxk_VariableC.h"
#include "sxklib/sxk_VariableListC.h"

namespace sxk {

void addVariable(sxk_VariableListC* p_oList, const StringC& p_Name, const StringC& p_Value,
                 BooleanT p_bEnvironment) {
    if (p_oList == nullptr) return;
    const Sys8C name(p_Name);
    const Sys8C value(p_Value);
    auto* variable = new sxk_VariableC(name, value, p_bEnvironment, p_bEnvironment);
    if (!p_oList->Add(variable)) delete variable;
}

}  // namespace sxk
