#include "common/osilib/OsiTrace.h"

#include <cstdarg>

#include "common/cmnlib/task/TaskPrefs.h"
#include "common/trclib/DevTrace.h"
#include "common/trclib/IndentedTraceC.h"

IndentedTraceC* OsiSetupTrace() {
    const char* spec = AccessEnv("OSITRACE");
    if (spec == nullptr) {
        return nullptr;
    }
    IndentedTraceC* flags = new IndentedTraceC(0);
    if (!flags->TrcParseArgs(spec, true)) {
        delete flags;
        return nullptr;
    }
    return flags;
}

BooleanT OsiTraceOn(char letter, int level) {
    static IndentedTraceC* s_flags = OsiSetupTrace();
    return s_flags != nullptr && s_flags->TrcTest(letter, static_cast<char>(level));
}

void OsiTraceOut(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    TrcOutVA(fmt, args);
    va_end(args);
}
