#include "seclib/sec_Wipe.h"

#include <atomic>
#include <cstring>

namespace {

// Called through a volatile pointer, so the compiler cannot prove the
// stores dead and drop them.
void* (*volatile s_memset)(void*, int, size_t) = std::memset;

std::atomic<sec_ReleaseHookT> s_releaseHook{nullptr};

}  // namespace

void sec_Wipe(void* data, size_t size) {
    if (data != nullptr && size > 0) {
        s_memset(data, 0, size);
    }
}

void sec_ReleaseBytes(unsigned char* data, size_t size) {
    if (data == nullptr) {
        return;
    }
    sec_Wipe(data, size);
    sec_ReleaseHookT hook = s_releaseHook.load(std::memory_order_acquire);
    if (hook != nullptr) {
        hook(data, size);
    }
    delete[] data;
}

void sec_ReleaseText(char* text, size_t size) {
    sec_ReleaseBytes(reinterpret_cast<unsigned char*>(text), size);
}

void sec_SetReleaseHook(sec_ReleaseHookT hook) {
    s_releaseHook.store(hook, std::memory_order_release);
}
