// The reading and writing the signed and unsigned 32-bit variables share.
#pragma once

#include <cstdint>
#include <string>

#include "common/confapi/api/ConfRegistryI.h"
#include "common/confapi/api/ConfVarC.h"

namespace confvar {

// Compares in N's own order: the pattern 0xFFFFFFFF with limits 0 to 100 gives 0 when N is signed
// (-1) and 100 when it is unsigned.
template <class N>
N bounded(N value, N min, N max) {
    return value > max ? max : value < min ? min : value;
}

// The low 32 bits of a number, taken as N.
template <class N>
N low32(uint64_t value) {
    return static_cast<N>(static_cast<uint32_t>(value));
}

template <class N>
StringC decimal(N value) {
    return StringC(std::to_string(value).c_str(), StringC::CC_ASCII);
}

}  // namespace confvar

template <class N>
N ConfVarC::numberGet(N& lastValue, N def, N min, N max, const char* what) {
    return cachedGet(lastValue, [&] {
        const N value = refresh(
            what, def,
            [](const StringC& t) { return confvar::low32<N>(static_cast<uint64_t>(t.asLong())); },
            [](ConfRegistryI* store, ConfRegKeyT root, const StringC& key, const StringC& name) {
                // Starts at 0 because the answer of ReadDWord is ignored: a read that fills in
                // nothing yields 0, then bounded, and not the default.
                ULongT cell = 0;
                (void)store->ReadDWord(root, key, name, &cell);
                return confvar::low32<N>(cell);
            },
            &confvar::decimal<N>);
        // refresh returns every source's value unbounded, so the limits are applied here, after
        // the trace: a hive value of 250 with maximum 100 is traced as 250 and cached as 100.
        return confvar::bounded(value, min, max);
    });
}

template <class N>
ErrorT ConfVarC::numberSet(N& lastValue, N value, N min, N max, const char* what) {
    if (TrcRegSet()) {
        TrcRegSet(what, ArgListC());
    }
    TraceIndenterC indent(TrcRegSet);
    // A value out of range is no error: with maximum 100, 250 is cached and written as 100.
    const N stored = confvar::bounded(value, min, max);
    cacheSet(lastValue, stored);
    // The 32-bit pattern, so that a negative int32 reads back as itself.
    const ULongT dword = static_cast<uint32_t>(stored);
    return writeValue(confvar::decimal(stored), [dword](ConfRegistryI* store, ConfRegKeyT hive,
                                                        const StringC& key, const StringC& name) {
        return store->CreateDWord(hive, key, name, dword);
    });
}
