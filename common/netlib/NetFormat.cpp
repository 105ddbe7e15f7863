#include "common/netlib/NetFormat.h"

#include "common/string/api/ArgListC.h"

StringC NetFormatVA(const char* fmt, va_list ap) {
    const StringC format(fmt, "utf8");
    va_list copy;
    va_copy(copy, ap);
    ArgListC list = StringC::formatArgs(format, copy);
    va_end(copy);
    return StringC::format(format, list);
}
