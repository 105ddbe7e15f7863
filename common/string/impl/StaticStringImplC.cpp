#include "common/string/impl/StaticStringImplC.h"

#include "common/string/api/StringC.h"

StaticStringImplC::StaticStringImplC(const U8BitT* bytes, size_t n)
    : StringImplC(bytes, n, StringC::CC_UTF8) {}

void StaticStringImplC::AddRef() {}

void StaticStringImplC::Release() {}

BooleanT StaticStringImplC::isShared() const { return true; }
