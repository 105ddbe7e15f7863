// Result codes of the TLS module loader.
#pragma once

#include "common/error/api/ErrorTypes.h"

// The module was found neither in the library directory nor along the
// search path.
constexpr ErrorT c_errSslModuleNotLoaded = 0xE1B20001;
// The module lacks its entry point.
constexpr ErrorT c_errSslEntryNotFound = 0xE1B20002;
