// The formatting members of StringC and the body-making road of the engine.
#include <cerrno>
#include <utility>

#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "common/string/impl/FormatArgsC.h"
#include "common/string/impl/FormatEngineC.h"

StringImplI* FormatEngineC::formatBody(StringImplFactoryI& factory, const StringImplI& fmt,
                                       const ArgListC& args) {
    FormatBufferC out;
    formatUTF8(out, fmt, args);
    return factory.Create(reinterpret_cast<const U8BitT*>(out.data()), out.size(),
                          StringC::CC_VALID_UTF8);
}

// The list moves on into the factory's parameter: no reference is added.
StringC StringC::format(const StringC& fmt, ArgListC args) {
    // The error number for '%!' is the caller's: nothing before the engine
    // may change it.
    const int err = errno;
    StringImplFactoryI* factory = fmt.str->getFactory();
    errno = err;
    return StringC(*factory->format(*fmt.str, std::move(args)));
}

void StringC::format(void (*putc)(void* closure, UCS4T c), void* closure, const StringC& fmt,
                     ArgListC args) {
    const int err = errno;
    StringImplFactoryI* factory = fmt.str->getFactory();
    errno = err;
    factory->format(putc, closure, *fmt.str, std::move(args));
}

StringC StringC::operator%(ArgListC args) const { return format(*this, std::move(args)); }

ArgListC StringC::formatArgs(const StringC& fmt, va_list ap) {
    const UTF8T* bytes = fmt.utf8();
    ArgListC list = FormatArgsC::build(bytes, ap);
    fmt.utf8Release(bytes);
    return list;
}
