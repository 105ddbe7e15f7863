// NetIfC: the stream registry's window on preferences. The upload library
// derives from it and answers from its settings.
#pragma once

#include <cstdarg>

#include "common/netlib/NetTypes.h"

class TraceC;

// Slot order: destructor, GetUserTrace, VaOutput, PrefStr, Timeout, MaxRate.
class NetIfC {
public:
    explicit NetIfC(BooleanT ignore) : IgnoreSigPipe(ignore) {}
    virtual ~NetIfC() {}

    // The developer trace object; null in the base.
    virtual TraceC* GetUserTrace() { return nullptr; }
    // Formats with the common formatter and writes the text to standard error.
    virtual void VaOutput(const char* fmt, va_list args);
    // The preference name of the section "Environment", or null.
    virtual const char* PrefStr(const char* name);
    // The idle time-out of streams in seconds.
    virtual StreamTimeT Timeout() { return 30; }
    // Bytes per second.
    virtual U64BitT MaxRate() { return RateUnlimited; }

    // Whether sockets ignore SIGPIPE while they live.
    BooleanT NoSigPipe() const { return IgnoreSigPipe; }

    BooleanT IgnoreSigPipe;
};

// StreamRegistryC::GetPrefStr(name).
const char* NetPrefStr(const char* name);
