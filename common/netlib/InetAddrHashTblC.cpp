#include "common/netlib/InetAddrHashTblC.h"

#include "common/cmnlib/StrCase.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

const char* nameAt(const void* key) { return *static_cast<const char* const*>(key); }

}  // namespace

InetAddrHashTblC::InetAddrHashTblC(size_t key_offset)
    : HashTblC(key_offset, true, nullptr, MaxSizeIndex) {
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddrHashTblC::InetAddrHashTblC() @ %p\n",
                                     static_cast<void*>(this));
    }
}

InetAddrHashTblC::~InetAddrHashTblC() {
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddrHashTblC::~InetAddrHashTblC() @ %p\n",
                                     static_cast<void*>(this));
    }
}

UIntT InetAddrHashTblC::HtHash(UIntT size, const void* key) {
    const char* name = key != nullptr ? nameAt(key) : nullptr;
    if (name == nullptr || size == 0) return 0;
    U32BitT h = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        h = ((h << 5) | (h >> 27)) +
            static_cast<U32BitT>(static_cast<S32BitT>(static_cast<signed char>(*p)));
    }
    return h % size;
}

BooleanT InetAddrHashTblC::HtHashMatch(const void* a, const void* b) {
    const char* x = a != nullptr ? nameAt(a) : nullptr;
    const char* y = b != nullptr ? nameAt(b) : nullptr;
    if (x == nullptr || y == nullptr) return false;
    return StrnICmp(x, y, static_cast<size_t>(-1)) == 0;
}
