// Loads the upload library named by argv[1] and calls UplUpload with the
// seven values read from standard input, one a line (passwords stay off the
// command line). Prints the result as 0x%08X and exits 0 when it is 0.
#include <dlfcn.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

typedef ErrorT (*UploadT)(StringC&, StringC&, StringC&, StringC&, StringC&, StringC&, StringC&);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY < seven lines\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    UploadT upload = reinterpret_cast<UploadT>(dlsym(library, "UplUpload"));
    if (upload == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    StringC values[7];
    std::string line;
    for (StringC& value : values) {
        if (!std::getline(std::cin, line)) break;
        value = StringC(line.c_str(), StringC::CC_SYS8);
    }
    const ErrorT result = upload(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
    std::printf("0x%08X\n", static_cast<unsigned>(result));
    dlclose(library);
    return result == 0 ? 0 : 1;
}
