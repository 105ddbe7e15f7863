#include "ngilib/ngi_Memory.h"

#include <cstdlib>
#include <cstring>

#include "common/cmnlib/assert.h"

void* ngi_alloc(size_t p_nCount, size_t p_nSize) {
    size_t bytes = 0;
    if (__builtin_mul_overflow(p_nCount, p_nSize, &bytes)) {
        CMN_ASSERT_MSG(false, "ngi_alloc: size overflow");
        std::abort();
    }
    void* data = std::malloc(bytes == 0 ? 1 : bytes);
    if (data == nullptr) {
        CMN_ASSERT_MSG(false, "ngi_alloc: out of memory");
        std::abort();
    }
    return data;
}

void ngi_free(void* p_pData) { std::free(p_pData); }

char* ngi_CopyText(const char* p_sText) {
    const char* text = p_sText != nullptr ? p_sText : "";
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(ngi_alloc(length + 1, 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}
