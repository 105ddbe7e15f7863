#include "common/ptglib/strargv/StrArgv.h"

#include <cstring>

namespace {

void addField(int* count, char** argv, char* start) {
    if (argv != nullptr) argv[*count] = start;
    ++*count;
}

}  // namespace

int StrArgv(int* argc_p, char** argv, const char* seps_p, char* buffer) {
    int local = 0;
    int* count = argc_p != nullptr ? argc_p : &local;
    if (buffer == nullptr) {
        if (argv != nullptr) argv[*count] = nullptr;
        return *count;
    }
    const char* seps = seps_p != nullptr ? seps_p : "";
    char* start = buffer;
    char* p = buffer;
    for (; *p != '\0'; ++p) {
        if (strchr(seps, *p) == nullptr) continue;
        if (argv != nullptr) *p = '\0';
        addField(count, argv, start);
        start = p + 1;
    }
    // The last field: not empty, or empty after a final separator.
    if (*start != '\0' || start != buffer) addField(count, argv, start);
    if (argv != nullptr) argv[*count] = nullptr;
    return *count;
}
