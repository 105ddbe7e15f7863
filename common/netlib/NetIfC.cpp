#include "common/netlib/NetIfC.h"

#include <cstdio>

#include "common/netlib/NetFormat.h"
#include "common/cmnlib/task/TaskPrefs.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/string/api/Sys8C.h"

void NetIfC::VaOutput(const char* fmt, va_list args) {
    if (fmt == nullptr) return;
    const Sys8C text(NetFormatVA(fmt, args));
    fwrite(text.value(), 1, text.bytes(), stderr);
}

const char* NetIfC::PrefStr(const char* name) { return GetPrefStr(name, "Environment"); }

const char* NetPrefStr(const char* name) { return StreamRegistryC::GetPrefStr(name); }
