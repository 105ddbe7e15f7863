// The user-interface catalogue the interaction managers open: the
// preference UIMsgCatPath of the current task context's environment.
#pragma once

#include <string>

// In the system 8-bit encoding; "" when the context has no environment or
// the preference is not set.
std::string ngi_UICatalogPath();
