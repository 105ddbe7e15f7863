// The constants of the preference-file search.
#pragma once

// Appended to a preference file name that lacks it.
constexpr const char* c_prefsFileSuffix = "rc";
constexpr const char* c_defaultSearchPath = "%E:%U/.%N%S:%B/lib/%N%S:%U/.%f%V%S:%B/lib/%f%V%S";
// Where a bare file name is looked for.
constexpr const char* c_defaultDirectories = "%E:%U:%B/lib";
// What is looked for in a directory.
constexpr const char* c_defaultFiles = "%N%S:%f%V%S";
// The preference variable that holds a search path.
constexpr const char* c_prefsPathVariable = "VYRPREFSPATH";
