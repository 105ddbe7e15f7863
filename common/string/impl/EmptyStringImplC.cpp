#include "common/string/impl/EmptyStringImplC.h"

#include "common/cmnlib/assert.h"

EmptyStringImplC::EmptyStringImplC() : StaticStringImplC(nullptr, 0) {}

EmptyStringImplC* EmptyStringImplC::instance() {
    static EmptyStringImplC* const s_empty = new EmptyStringImplC();
    return s_empty;
}

size_t EmptyStringImplC::length() const { return 0; }

BooleanT EmptyStringImplC::isEmpty() const { return true; }

int EmptyStringImplC::compare(const StringImplI& other) const { return other.isEmpty() ? 0 : -1; }

int EmptyStringImplC::compareNat(const StringImplI& other, BooleanT) const {
    return other.isEmpty() ? 0 : -1;
}

int EmptyStringImplC::collate(const StringImplI& other) const { return other.isEmpty() ? 0 : -1; }

ssize_t EmptyStringImplC::find(UCS4T, ssize_t) const { return -1; }
ssize_t EmptyStringImplC::rfind(UCS4T, ssize_t) const { return -1; }
ssize_t EmptyStringImplC::find(const StringImplI&, ssize_t) const { return -1; }
ssize_t EmptyStringImplC::rfind(const StringImplI&, ssize_t) const { return -1; }
ssize_t EmptyStringImplC::findAny(const StringImplI&, ssize_t) const { return -1; }
ssize_t EmptyStringImplC::rfindAny(const StringImplI&, ssize_t) const { return -1; }
ssize_t EmptyStringImplC::findNot(const StringImplI&, ssize_t) const { return -1; }
ssize_t EmptyStringImplC::rfindNot(const StringImplI&, ssize_t) const { return -1; }

UCS4T EmptyStringImplC::operator[](ssize_t index) const {
    CMN_ASSERT(index == 0);
    return 0;
}

size_t EmptyStringImplC::encodedBytes(const char*) const { return 0; }

StringImplI* EmptyStringImplC::substr(size_t at, ssize_t len) const {
    CMN_ASSERT((at == 0) && ((len == -1) || len == 0));
    return const_cast<EmptyStringImplC*>(this);
}
