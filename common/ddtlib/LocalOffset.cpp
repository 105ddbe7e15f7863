#include "common/ddtlib/LocalOffset.h"

long utcOffsetAtUtc(time_t t) {
    struct tm parts;
    if (localtime_r(&t, &parts) == nullptr) {
        return 0;
    }
    return parts.tm_gmtoff;
}

// The instant whose local time is local_t is local_t minus the offset at that
// instant; two refinements settle it except inside a transition's gap or
// overlap, where either neighbouring offset is a fair answer.
long utcOffsetAtLocal(time_t local_t) {
    long offset = utcOffsetAtUtc(local_t);
    for (int i = 0; i < 2; ++i) {
        long next = utcOffsetAtUtc(local_t - offset);
        if (next == offset) {
            break;
        }
        offset = next;
    }
    return offset;
}

long currentUtcOffset() { return utcOffsetAtUtc(time(nullptr)); }
