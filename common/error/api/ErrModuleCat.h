// The module catalogue: the installation's catalogue file "allcat.%L.cat"
// in the lib folder below InstallDir, first in the catalogue chain.
#pragma once

#include "common/error/api/ErrorTypes.h"

// Every deliverable uses the installation's catalogue; cat_name changes
// nothing. Returns 0.
ErrorT ErrSetModuleCat(const char* cat_name);

// Replaces the module catalogue with one without file, so that from now on
// only the process catalogue, the system strings and default texts give
// texts. Returns 0.
ErrorT ErrDisableModuleCat();
