// A stand-in upload library for the hand-off tests. It reads the upload's
// preferences through the context it is given, as the real library does,
// writes them to the file named by KESTREL_STUB_OUT and answers
// KESTREL_STUB_RESULT. Built without UplUploadWithContext when
// KESTREL_STUB_PLAIN_ONLY is defined.
#include <cstdio>
#include <cstdlib>

#include "common/atclib/JexAttributeCollectionI.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"
#include "sxklib/JexSXContextI.h"

#define KESTREL_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef KESTREL_STUB_PLAIN_ONLY
KESTREL_EXPORT ErrorT UplUploadWithContext(JexSXContextI* context) {
    JexAttributeCollectionI* prefs = nullptr;
    if (context == nullptr || context->get_Preferences(&prefs) != 0 || prefs == nullptr) {
        return 0x80000006;
    }
    const char* out = std::getenv("KESTREL_STUB_OUT");
    FILE* file = out != nullptr ? std::fopen(out, "w") : nullptr;
    char names[4][16] = {"UploadType", "SourceRemove", "UploadRule", "UploadRuleValue"};
    for (char* name : names) {
        char* value = nullptr;
        (void)prefs->get_Item(name, &value);
        if (file != nullptr) std::fprintf(file, "%s=%s\n", name, value != nullptr ? value : "");
        delete[] value;
    }
    if (file != nullptr) std::fclose(file);
    prefs->Release();
    return KESTREL_STUB_RESULT;
}
#endif

KESTREL_EXPORT ErrorT UplUpload(StringC, StringC, StringC, StringC, StringC, StringC, StringC) {
    return KESTREL_STUB_RESULT;
}
