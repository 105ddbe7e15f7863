#include "ngilib/RowIdArrayC.h"

#include <cstring>

#include "common/cmnlib/assert.h"

uint64_t RowIdArrayC::operator[](size_t p_nIndex) const {
    const void* element = BlobArrayC::operator[](p_nIndex);
    if (CMN_ASSERT(element != NULL) != 0 || element == nullptr) {
        return 0;
    }
    uint64_t id = 0;
    std::memcpy(&id, element, sizeof id);
    return id;
}
