#include "common/osilib/OsiTrace.h"

#include <cstdlib>

const char* OsiAccessEnv(const char* name) { return std::getenv(name); }

BooleanT OsiTraceOn(char letter, int level) {
    (void)letter;
    (void)level;
    return false;
}

void OsiTraceOut(const char* fmt, ...) { (void)fmt; }
