// The one test of a result code. Some interfaces carry results sign-extended
// in 64 bits, others as the 32-bit pattern; only the low 32 bits count, and
// a value below 0x80000000 is success.
#pragma once

#include <cstdint>

inline constexpr bool succeeded(int64_t result) {
    return static_cast<uint32_t>(result) < 0x80000000u;
}
inline constexpr bool failed(int64_t result) { return !succeeded(result); }

// Generic failures shared by every library.
constexpr uint32_t c_errFailure = 0x80000001u;        // failure or not found
constexpr uint32_t c_errBadData = 0x80000002u;        // bad data or no error buffer
constexpr uint32_t c_errNoInterface = 0x80000003u;    // interface not supported
constexpr uint32_t c_errNotFound = 0x80000005u;       // class or name not found
constexpr uint32_t c_errBadArgument = 0x80000006u;    // null or bad argument
constexpr uint32_t c_errUnsupported = 0x80000008u;    // unsupported request
constexpr uint32_t c_errNoOutPointer = 0x80000009u;   // missing out-pointer

// A failed system call: 0xE0000000 | (errno & 0xFFFF), 0 when errno is 0.
inline constexpr uint32_t errnoResult(int err) {
    return err == 0 ? 0u : (0xE0000000u | (static_cast<uint32_t>(err) & 0xFFFFu));
}
