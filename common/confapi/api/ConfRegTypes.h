// Types, root handles and result codes of the configuration store.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"

typedef unsigned long ULongT;  // unsigned 64-bit
typedef unsigned char UCharT;
typedef ULongT ConfRegKeyT;    // key handle: a root, or a number from 1 up, never reused
typedef ULongT ConfRegSAMT;    // access mask; accepted everywhere and ignored

static_assert(sizeof(ULongT) == 8, "ULongT is 64-bit");

// The seven roots. Only HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are open
// as handles; the others are known by name.
constexpr ConfRegKeyT HKEY_CLASSES_ROOT = 0x80000000ul;
constexpr ConfRegKeyT HKEY_CURRENT_USER = 0x80000001ul;
constexpr ConfRegKeyT HKEY_LOCAL_MACHINE = 0x80000002ul;
constexpr ConfRegKeyT HKEY_USERS = 0x80000003ul;
constexpr ConfRegKeyT HKEY_PERFORMANCE_DATA = 0x80000004ul;
constexpr ConfRegKeyT HKEY_CURRENT_CONFIG = 0x80000005ul;
constexpr ConfRegKeyT HKEY_DYN_DATA = 0x80000006ul;

// The only value type the store knows: every read reports it.
constexpr ULongT c_confRegTypeString = 1;

// The store records nothing in the error buffer; it returns these codes.
constexpr ErrorT c_confErrNotSupported = 0xE1370065;  // not supported, or could not be done
constexpr ErrorT c_confErrNoMoreItems = 0xE1370066;   // enumeration past the end
constexpr ErrorT c_confErrMoreData = 0xE1370067;      // buffer too small (or size asked)
constexpr ErrorT c_confErrNotFound = 0xE1370069;      // no such key or value; not a file key
constexpr ErrorT c_confErrNotEmpty = 0xE137006A;      // the key is not empty
constexpr ErrorT c_confErrBadHandle = 0xE137006B;     // not open; or a value set below no file
constexpr ErrorT c_confErrNullPointer = 0xE137006E;   // required pointer null, or empty root name
constexpr ErrorT c_confErrAttached = 0xE1370074;      // the file is attached already
constexpr ErrorT c_confErrBadKeyPath = 0xE1370077;    // no known root, or no value name
constexpr ErrorT c_confErrLockFile = 0xE137007A;      // a save could not take the file's lock file
