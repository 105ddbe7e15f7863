// DynLoadC: a loaded shared library and the look-up of its symbols.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class CodeFileC;

// The object owns its handle: the library stays loaded until Disconnect or
// destruction. Nothing is recorded in the error buffer; callers test
// Connected() and take LastError() for their own message.
class DynLoadC {
public:
    // ".so" (".dylib" on macOS).
    static const StringC& DefaultSuffix;
    // "DynLoadC".
    static const StringC& ClassName;

    // dlopen of path (with DefaultSuffix appended when add_suffix is set),
    // as UTF-8, with RTLD_NOW | RTLD_GLOBAL: every symbol bound at once and
    // offered to libraries loaded later. A path without '/' is looked for
    // along the loader's search path.
    DynLoadC(StringC path, BooleanT add_suffix);
    // dlopen, with the same flags, of the file open at p_File (as
    // "/proc/self/fd/N"): what is loaded is the file that was judged, never
    // a file its name leads to later. A copy of the descriptor stays open
    // while the library is loaded, so that no other library opened later
    // takes that name, which the loader knows the library by.
    explicit DynLoadC(const CodeFileC& p_File);
    virtual ~DynLoadC();
    DynLoadC(const DynLoadC&) = delete;
    DynLoadC& operator=(const DynLoadC&) = delete;

    BooleanT Connected() const { return handle != nullptr ? 1 : 0; }
    // dlsym; null for a null or empty name or when not connected.
    void* AddressOfProcedure(const char* name);
    // dlclose when connected; handle becomes null.
    void Disconnect();

    // The text of dlerror() (which clears it), "" when there is none. The
    // text stays valid until the calling thread's next call.
    static const char* LastError();

    void* handle;
};
