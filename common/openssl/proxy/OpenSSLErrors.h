// Result codes of the TLS module loader.
#pragma once

#include "common/error/api/ErrorTypes.h"

// No module was loaded: none in the library directory (or, without one,
// along the search path), or the one there was refused.
constexpr ErrorT c_errSslModuleNotLoaded = 0xE1B20001;
// The module in the library directory may not be loaded: the text names
// the file or folder at fault and why.
constexpr ErrorT c_errSslModuleRefused = 0xE1B20003;
// The module lacks its entry point.
constexpr ErrorT c_errSslEntryNotFound = 0xE1B20002;
