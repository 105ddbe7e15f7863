#include "common/error/impl/ErrTrace.h"

#include <cstdio>

#include "common/error/impl/ErrText.h"
#include "common/string/api/ArgListC.h"
#include "common/tracing/api/TracerI.h"

StringC ErrTraceText(const StringC& text) {
    const UCS4T sep = static_cast<UCS4T>(c_errFieldSep);
    ssize_t first = text.find(sep, -1);
    if (first < 0) {
        return text;
    }
    StringC out;
    StringC problem = text.substr(0, first);
    if (!problem.isEmpty()) {
        out += StringC("Problem: ", "ascii");
        out += problem;
    }
    ssize_t second = text.find(sep, first);
    if (second < 0) {
        return out;
    }
    if (!out.isEmpty()) {
        out += StringC(", ", "ascii");
    }
    StringC reason = text.substr(first + 1, second - first - 1);
    if (!reason.isEmpty()) {
        out += StringC("Reason: ", "ascii");
        out += reason;
    }
    StringC rest = text.substr(second + 1, -1);
    if (!rest.isEmpty()) {
        if (!reason.isEmpty()) {
            out += StringC(", ", "ascii");
        }
        out += StringC("Solution: ", "ascii");
        out += rest;
    }
    return out;
}

void TraceError(const char* kind, ErrorT code, ErrSevT sev, const StringC& text) {
    const int set = static_cast<int>(errSet(code));
    const int number = static_cast<int>(errNumber(code));
    const char* sevName = errSevTraceName(sev);
    // Kind, severity name and two bounded numbers always fit.
    char traceClass[80];
    snprintf(traceClass, sizeof(traceClass), "0,Error/%s/%s/%d/%d", kind, sevName, set, number);
    TracerI* tracer = getTracer(2);
    // The name differs from event to event, so no switch is cached.
    const TraceEnabledT* enabled = nullptr;
    if (tracer->enabled(traceClass, &enabled) == 0) {
        return;
    }
    tracer->trace(traceClass, &enabled, "%s %s (s%dm%d): %S",
                  ArgList << sevName << kind << set << number << ErrTraceText(text));
}
