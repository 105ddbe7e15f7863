// The check a library file must pass before a product binding loads it
// from an install folder: nobody but root or the running user can have
// put the code there.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// Whether p_Path (the full file name, suffix included) is absolute and
// names a regular file that is not a symbolic link, not writable by group
// or others, and owned by root or the effective user.
BooleanT DynLoadIsTrustedFile(const StringC& p_Path);
