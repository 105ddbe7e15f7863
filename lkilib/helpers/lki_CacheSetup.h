// The pieces that the package cache and the application cache share when
// they set up their directory trees from the current task environment.
#pragma once

#include <string>

// The resolved value of a variable of the current task environment; empty
// when there is no environment or no such variable (nothing is created).
std::string lki_TaskValue(const char* p_sName);
// Whether the access variable is not "NoAccess".
bool lki_AccessAllowed(const char* p_sName);
// Sets the variable of the current task environment (made when absent).
void lki_SetTaskValue(const char* p_sName, const std::string& p_sValue);
// Makes the directory with its parents when it is none; whether it is one.
bool lki_MakeDir(const std::string& p_sDir);
// UserAccountName when it can name one store directory, else empty.
std::string lki_UserStoreDir();
