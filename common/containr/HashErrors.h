// Result codes of hash-table iteration (catalogued set 0x0CA).
#pragma once

#include "common/error/api/ErrorTypes.h"

// The table was changed other than through the iterator's own remove.
constexpr ErrorT c_errHashTableChanged = 0xE0CA0002;
