#include "common/confapi/api/AltRegKeyC.h"

#include <initializer_list>
#include <mutex>

namespace {

// The alternate key texts; nothing fills them in this system.
std::mutex s_altKeysLock;
StringC* altUserKeyInHKCU = nullptr;
StringC* altUserKeyInHKLM = nullptr;
StringC* altMachineKey = nullptr;

}  // namespace

void AltRegKeyC::ResetKeys() {
    std::lock_guard<std::mutex> hold(s_altKeysLock);
    for (StringC** key : {&altUserKeyInHKCU, &altUserKeyInHKLM, &altMachineKey}) {
        delete *key;
        *key = nullptr;
    }
}
