#include "common/containr/HashElemI.h"

void HashElemI::dump(FILE* stream, HashValT mask) {
    FILE* out = stream != nullptr ? stream : stdout;
    fprintf(out, "%p(0x%lX)", static_cast<void*>(this),
            static_cast<unsigned long>(hash_r() & mask));
}
