// The process-wide string factory of libtqmcmn.
#pragma once

#include <atomic>

#include "common/string/api/StringImplFactoryI.h"

class StaticStringImplC;

// Makes every string body. The empty body and the 127 one-character ASCII
// bodies (0x01 to 0x7F) are made on first need, shared and never freed.
class StringImplFactoryC : public StringImplFactoryI {
public:
    // The factory; made on the first call (safe when threads race) and never
    // destroyed. getStringFactory hands it out.
    static StringImplFactoryC* instance();

    StringImplI* Create(const U8BitT* bytes, const char* encoding) override;
    StringImplI* Create(const U8BitT* bytes, size_t n, const char* encoding) override;
    StringImplI* Create(UCS4T c) override;
    StringImplI* Create(const UTF16T* s) override;
    StringImplI* Create(const StringImplI& a, const StringImplI& b) override;
    StringImplI* Create(const wchar_t* s) override;
    StringImplI* Create(const wchar_t* s, size_t count) override;
    StringImplI* substr(const StringImplI& body, size_t at, ssize_t len) override;
    StringImplI* format(const StringImplI& format, ArgListC args) override;
    void format(void (*put)(void*, UCS4T), void* context, const StringImplI& format,
                ArgListC args) override;
    StringImplI* CreateShared(const U8BitT* bytes, size_t n, const char* encoding) override;

    virtual ~StringImplFactoryC();

private:
    StringImplFactoryC();
    StringImplFactoryC(const StringImplFactoryC&) = delete;
    StringImplFactoryC& operator=(const StringImplFactoryC&) = delete;

    // The cached body of one ASCII byte (0x01 to 0x7F).
    StaticStringImplC* asciiBody(U8BitT byte);

    std::atomic<StaticStringImplC*> m_ascii[127];
};
