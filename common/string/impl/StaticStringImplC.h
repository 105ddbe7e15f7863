// String bodies that are never freed: the one-character ASCII texts.
#pragma once

#include "common/string/impl/StringImplC.h"

// References are not counted and every change goes to a fresh copy first,
// so one body serves every thread and deliverable for the life of the
// process.
class StaticStringImplC : public StringImplC {
public:
    // From n bytes of UTF-8.
    StaticStringImplC(const U8BitT* bytes, size_t n);

    void AddRef() override;
    void Release() override;
    BooleanT isShared() const override;
};
