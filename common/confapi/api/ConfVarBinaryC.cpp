/*
 * Reads and writes a byte value of the configuration. Each read first asks findPlace which source
 * wins, then takes the bytes from the command line, the store or the built-in default, and passes
 * them through one helper that cuts them to the caller's buffer. Writes go through writeValue,
 * with a lambda that makes the actual store call.
 */
#include "common/confapi/api/ConfVarBinaryC.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/confapi/api/ConfRegistryI.h"

namespace {

// Copies what fits of the value into buf; the result is the value's size.
unsigned long handOut(const void* data, unsigned long size, char* buf, unsigned long max) {
    if (buf != nullptr && data != nullptr && size != 0) {
        memcpy(buf, data, std::min(size, max));
    }
    // The full size comes back even when the copy was cut: with size 10 and max 4, four bytes are
    // copied and 10 is returned, so the caller can see that its buffer was too small.
    return size;
}

}  // namespace

ConfVarBinaryC::ConfVarBinaryC(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                               const char* env_name, int sources, BooleanT relocatable,
                               const char* migrate_from, const char* migrate_rule,
                               const char* _def_value, unsigned long _def_size)
    : ConfVarC(parent, TYPE_BINARY, cmdline_name, reg_name, env_name, sources, relocatable,
               migrate_from, migrate_rule),
      def_value(_def_value),
      def_size(_def_size) {}

unsigned long ConfVarBinaryC::get(char* buf, unsigned long max) {
    if (TrcRegGet()) {
        TrcRegGet("Getting binary ConfVar value", ArgListC());
    }
    TraceIndenterC indent(TrcRegGet);
    const PlaceT place = findPlace();
    if (place.source == SRC_CMDLINE) {
        StringC first;
        (void)ConfVarGetCmdline(text(cmdline_name), &first);
        const UTF8T* bytes = first.utf8();
        const unsigned long size = handOut(bytes, first.utf8Bytes(), buf, max);
        // The bytes were obtained from first, so they are given back only after handOut has copied
        // them.
        first.utf8Release(bytes);
        return size;
    }
    if (!isHiveSource(place.source)) {
        return handOut(def_value, def_size, buf, max);
    }
    ULongT size = 0;
    ULongT type = 0;
    // Held over both reads below, so that the size asked for first still fits the data fetched
    // second.
    ConfVarLatchGuardC storeGuard(confstorelatch());
    (void)store()->ReadBytes(place.root, place.key, place.name, nullptr, &size, &type);
    if (size == 0) {
        return 0;
    }
    std::vector<UCharT> data(size, 0);
    ULongT got = size;
    (void)store()->ReadBytes(place.root, place.key, place.name, data.data(), &got, &type);
    return handOut(data.data(), size, buf, max);
}

ErrorT ConfVarBinaryC::set(const char* val, unsigned long size) {
    if (TrcRegSet()) {
        TrcRegSet("Setting binary ConfVar value", ArgListC());
    }
    TraceIndenterC indent(TrcRegSet);
    return writeValue(
        StringC(),
        [val, size](ConfRegistryI* store, ConfRegKeyT hive, const StringC& key,
                    const StringC& name) {
            // The store ignores the type number and the length and stops at the first zero byte,
            // so val needs one within reach.
            return store->CreateBytes(hive, key, name, 3, reinterpret_cast<const UCharT*>(val),
                                      size);
        },
        false);
}
