// A plug-in module for the tests: its initialise entry appends the path of
// the file it was loaded from to the file named by SXL_TEST_PLUGIN_OUT, and
// fails when that path holds "fail". Loaded through a descriptor (the
// loader knows it as /proc/self/fd/N), it names the file that descriptor
// holds; loaded by a name, it adds " (by name)".
#include <dlfcn.h>
#include <unistd.h>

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
    char held[4096] = "";
    const char c_fds[] = "/proc/self/fd/";
    const bool viaFd = strncmp(path, c_fds, sizeof c_fds - 1) == 0;
    if (viaFd) {
        const ssize_t n = readlink(path, held, sizeof held - 1);
        held[n > 0 ? n : 0] = '\0';
        path = held;
    }
    const char* out = getenv("SXL_TEST_PLUGIN_OUT");
    FILE* file = out != nullptr ? fopen(out, "a") : nullptr;
    if (file != nullptr) {
        fprintf(file, "%s%s\n", path, viaFd ? "" : " (by name)");
        fclose(file);
    }
    return strstr(path, "fail") != nullptr ? toJexResult(0x80000001u) : 0;
}

extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleFinalize(ComRegistryI*) { return 0; }
