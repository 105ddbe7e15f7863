// Adds a variable made from environment texts to a kit variable list.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class sxk_VariableListC;

namespace sxk {

// The name and value in the system encoding; a variable the list refuses
// (one with that name and those flags is there) is deleted again.
void addVariable(sxk_VariableListC* p_oList, const StringC& p_Name, const StringC& p_Value,
                 BooleanT p_bEnvironment);

}  // namespace sxk
