// A plug-in module for the tests: its initialise entry appends the path it
// was loaded from to the file named by SXL_TEST_PLUGIN_OUT, and fails when
// that path holds "fail".
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/comlib/JexTypes.h"

class ComRegistryI;

namespace {
// Its own address names this copy of the library: the exported entry may
// be bound to an earlier copy loaded with global symbols.
void self() {}
}  // namespace

extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleInitialize(ComRegistryI*) {
    Dl_info info;
    const char* path = dladdr(reinterpret_cast<void*>(&self), &info) != 0 &&
                               info.dli_fname != nullptr
                           ? info.dli_fname
                           : "?";
    const char* out = getenv("SXL_TEST_PLUGIN_OUT");
    FILE* file = out != nullptr ? fopen(out, "a") : nullptr;
    if (file != nullptr) {
        fprintf(file, "%s\n", path);
        fclose(file);
    }
    return strstr(path, "fail") != nullptr ? toJexResult(0x80000001u) : 0;
}

extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleFinalize(ComRegistryI*) { return 0; }
