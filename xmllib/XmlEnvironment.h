// The values an undeclared entity may take from the task's environment.
// Only a fixed list of non-secret names (folders and machine names) is
// looked up; the value is read, never stored back or made persistent.
#pragma once

#include <string>

// Answers whether the task's environment holds a variable of that name
// (names compare without regard to case) and gives its value in the system
// 8-bit encoding. Installed by the code that provides the task context;
// without one no entity is taken from the environment.
using xml_EnvironmentLookupT = bool (*)(const char* name, std::string& value);
void xml_SetEnvironmentLookup(xml_EnvironmentLookupT lookup);

// Whether an entity of that name may be looked up (ignoring case).
bool xml_IsEnvironmentEntity(const char* name);
// The value for an undeclared entity; false when the name is not on the
// list, no lookup is installed or the environment has no such variable.
bool xml_EnvironmentEntity(const char* name, std::string& value);
