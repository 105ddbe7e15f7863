// The environment a child program starts with.
#pragma once

#include <string>
#include <vector>

#include "common/string/api/BasicTypes.h"

class StringArrayC;

// Whether a variable of that name may hold a secret: the name holds
// "password", "key" or "authentication", in any letter case. Such
// variables are never passed to a child.
bool IsSecretVariableName(const std::string& name);

// The entries NAME=value of the child's environment. entries null: the
// inherited environment unchanged; augment: each entry NAME=value (NAME
// not empty; others are skipped) set over the inherited one; otherwise
// exactly the entries. Entries are taken in the system 8-bit encoding.
// Variables with secret names are then left out; their names go to
// dropped (may be null).
std::vector<std::string> BuildChildEnvironment(const char* const* inherited,
                                               const StringArrayC* entries, BooleanT augment,
                                               std::vector<std::string>* dropped);

// The fresh environment of a child that runs as the user p_User (a login
// as that user gives the same): PATH of the system folders, the LANG and
// LC_* entries of inherited, and HOME (when the user database knows the
// user), USER and LOGNAME of that user. Nothing else of inherited.
std::vector<std::string> BuildUserEnvironment(const char* const* inherited, const char* p_User);
