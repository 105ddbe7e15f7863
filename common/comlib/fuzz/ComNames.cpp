// Identifier texts into fromSys8, and class names bound, found and unbound
// through the registry's name interface: no crash, no assertion, and a name
// that was bound is found with its identifier.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/comlib/ComGuidC.h"
#include "common/comlib/UnixComRegistryC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = text.substr(0, text.find('\0'));

    ComGuidC guid;
    if (guid.fromSys8(name.c_str()) != 0 && !guid.IsNull()) {
        __builtin_trap();
    }

    UnixComRegistryC* registry = new UnixComRegistryC();
    registry->AddRef();
    ComNameRegistryI* names = registry;
    std::string buffer = name;
    const JEXGUID clsid = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    if (names->RegisterClassName(&buffer[0], clsid) == 0) {
        JexGuidT found = GUID_NULL;
        if (names->FindCLSID(&buffer[0], &found) != 0 || !(found == clsid)) {
            __builtin_trap();
        }
        if (names->UnRegisterClassName(&buffer[0]) != 0) {
            __builtin_trap();
        }
    } else {
        JexGuidT found = clsid;
        (void)names->FindCLSID(&buffer[0], &found);
        (void)names->UnRegisterClassName(&buffer[0]);
    }
    registry->Release();
    return 0;
}
