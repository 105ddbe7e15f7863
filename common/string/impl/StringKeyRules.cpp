#include "common/string/impl/StringKeyRules.h"

void stringkey::dump(FILE* stream, const StringC& held, const void* element, HashValT hash) {
    const char* text = held.sys8();
    fprintf(stream != nullptr ? stream : stdout, "\"%s\"@%p(0x%lX)", text, element,
            static_cast<unsigned long>(hash));
    held.sys8Release(text);
}
