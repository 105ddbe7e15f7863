#include "common/string/impl/StringImplFactoryC.h"

#include <cstring>
#include <cwchar>

#include "common/cmnlib/assert.h"
#include "common/i18n/Unicode.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "common/string/impl/EmptyStringImplC.h"
#include "common/string/impl/FormatEngineC.h"
#include "common/string/impl/StaticStringImplC.h"

namespace {

// NUL-terminated and one-byte input must be in an 8-bit encoding.
void check8Bit(const char* encoding) {
    if (StringImplC::SpeltAs(encoding, StringC::CC_UTF8) ||
        StringImplC::SpeltAs(encoding, StringC::CC_ASCII) ||
        StringImplC::SpeltAs(encoding, StringC::CC_SYS8)) {
        return;
    }
    CMN_ASSERT(StringImplC::IsEncoding(encoding, "ascii") ||
               StringImplC::IsEncoding(encoding, "system-8") ||
               StringImplC::IsEncoding(encoding, "iso-8859-1") ||
               StringImplC::IsEncoding(encoding, "utf8") ||
               StringImplC::IsEncoding(encoding, "vutf8"));
}

}  // namespace

StringImplFactoryC::StringImplFactoryC() {
    for (std::atomic<StaticStringImplC*>& body : m_ascii) {
        body.store(nullptr, std::memory_order_relaxed);
    }
}

StringImplFactoryC::~StringImplFactoryC() {}

StringImplFactoryC* StringImplFactoryC::instance() {
    static StringImplFactoryC* const s_factory = new StringImplFactoryC();
    return s_factory;
}

// Two threads may make the same body at once: the first to publish wins and
// the other discards its own.
StaticStringImplC* StringImplFactoryC::asciiBody(U8BitT byte) {
    std::atomic<StaticStringImplC*>& slot = m_ascii[byte - 1];
    StaticStringImplC* body = slot.load(std::memory_order_acquire);
    if (body != nullptr) {
        return body;
    }
    StaticStringImplC* made = new StaticStringImplC(&byte, 1);
    if (slot.compare_exchange_strong(body, made, std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
        return made;
    }
    delete made;
    return body;
}

StringImplI* StringImplFactoryC::CreateShared(const U8BitT* bytes, size_t n, const char* encoding) {
    if (n == 0) {
        return EmptyStringImplC::instance();
    }
    if (n == 1) {
        check8Bit(encoding);
        if (bytes != nullptr && bytes[0] >= 0x01 && bytes[0] <= 0x7F) {
            return asciiBody(bytes[0]);
        }
    }
    return StringImplC::make(bytes, n, encoding);
}

StringImplI* StringImplFactoryC::Create(const U8BitT* bytes, const char* encoding) {
    check8Bit(encoding);
    const size_t n = bytes != nullptr ? std::strlen(reinterpret_cast<const char*>(bytes)) : 0;
    return CreateShared(bytes, n, encoding);
}

StringImplI* StringImplFactoryC::Create(const U8BitT* bytes, size_t n, const char* encoding) {
    return StringImplC::make(bytes, n, encoding);
}

StringImplI* StringImplFactoryC::Create(UCS4T c) {
    UTF8T buffer[8];
    UTF8T* w = buffer;
    UTF8Put(w, c);
    return CreateShared(buffer, static_cast<size_t>(w - buffer), StringC::CC_UTF8);
}

StringImplI* StringImplFactoryC::Create(const UTF16T* s) {
    size_t units = 0;
    if (s != nullptr) {
        while (s[units] != 0) {
            ++units;
        }
    }
    return CreateShared(reinterpret_cast<const U8BitT*>(s), units * sizeof(UTF16T),
                        StringC::CC_UTF16);
}

StringImplI* StringImplFactoryC::Create(const StringImplI& a, const StringImplI& b) {
    return new StringImplC(a, b);
}

StringImplI* StringImplFactoryC::Create(const wchar_t* s) {
    return Create(s, s != nullptr ? std::wcslen(s) : 0);
}

StringImplI* StringImplFactoryC::Create(const wchar_t* s, size_t count) {
    return CreateShared(reinterpret_cast<const U8BitT*>(s), count * sizeof(wchar_t),
                        StringC::CC_WCHART);
}

StringImplI* StringImplFactoryC::substr(const StringImplI& body, size_t at, ssize_t len) {
    return body.substr(at, len);
}

StringImplI* StringImplFactoryC::format(const StringImplI& format, ArgListC args) {
    return FormatEngineC::formatBody(*this, format, args);
}

void StringImplFactoryC::format(void (*put)(void*, UCS4T), void* context, const StringImplI& format,
                                ArgListC args) {
    FormatEngineC::format(put, context, format, args);
}
