// InetAddrHashTblC: the process-wide cache of address look-ups, keyed by the
// name asked for (InetAddressC::host_name). Hashing respects case while
// matching ignores it, so spellings that differ only in case are usually
// kept apart.
#pragma once

#include <cstddef>

#include "common/hshlib/HashTblC.h"

// Owns its elements: a replaced or removed entry is deleted.
class InetAddrHashTblC : public HashTblC {
public:
    // key_offset: the position of host_name inside an InetAddressC.
    explicit InetAddrHashTblC(size_t key_offset);
    ~InetAddrHashTblC() override;

    // key points at a name pointer. h = (h rotated left by 5) + byte (as a
    // signed 8-bit value), h mod size; a null name hashes to 0.
    UIntT HtHash(UIntT size, const void* key) override;
    // Both names present and equal ignoring ASCII case.
    BooleanT HtHashMatch(const void* a, const void* b) override;
};
