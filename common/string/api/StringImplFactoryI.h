// The process-wide maker of string bodies, and the exported function that
// hands it out.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/tqmcmn/Export.h"

class ArgListC;
class StringImplI;

// The slot order below is a binary interface between the deliverables. Never
// reorder, insert or remove a virtual member. There is no virtual destructor:
// the factory lives until the process ends.
//
// Every body returned has no references yet (or is a static body whose
// references are not counted); the handle that takes it adds the first.
// Encodings are named by the StringC::CC_ constants or equal texts.
class StringImplFactoryI {
public:
    // From NUL-terminated 8-bit text (null is empty) in "ascii", "system-8",
    // "iso-8859-1", "utf8" or "vutf8".
    virtual StringImplI* Create(const U8BitT* bytes, const char* encoding) = 0;  // 0
    // From n bytes: always a new body that is not shared.
    virtual StringImplI* Create(const U8BitT* bytes, size_t n, const char* encoding) = 0;  // 1
    virtual StringImplI* Create(UCS4T c) = 0;                                              // 2
    // From NUL-terminated UTF-16 in native order ("utf16").
    virtual StringImplI* Create(const UTF16T* s) = 0;  // 3
    // A new body holding a followed by b.
    virtual StringImplI* Create(const StringImplI& a, const StringImplI& b) = 0;  // 4
    virtual StringImplI* Create(const wchar_t* s) = 0;                            // 5
    virtual StringImplI* Create(const wchar_t* s, size_t count) = 0;              // 6
    // The body's own substr(at, len).
    virtual StringImplI* substr(const StringImplI& body, size_t at, ssize_t len) = 0;  // 7
    // The formatted text.
    virtual StringImplI* format(const StringImplI& format, ArgListC args) = 0;  // 8
    // Hands the formatted characters to put, one by one.
    virtual void format(void (*put)(void*, UCS4T), void* context, const StringImplI& format,
                        ArgListC args) = 0;  // 9
    // From n bytes in any encoding; the empty text and the one-character
    // ASCII texts are shared static bodies.
    virtual StringImplI* CreateShared(const U8BitT* bytes, size_t n,
                                      const char* encoding) = 0;  // 10

protected:
    ~StringImplFactoryI() = default;
};

// The process-wide factory, made on the first call and never destroyed.
// Callers pass 1; the value is ignored.
TQM_EXPORT StringImplFactoryI* getStringFactory(int version);
