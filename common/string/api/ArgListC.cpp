// The argument-list body and the appending operators.
#include "common/string/api/ArgListC.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

const ssize_t c_growStep = 16;

// Arguments are not polymorphic: each is destroyed as the class its kind names.
void destroyArg(const ArgC* a) {
    switch (a->t) {
        case ArgC::String: delete static_cast<const ArgStringC*>(a); break;
        case ArgC::ArgList: delete static_cast<const ArgArgListC*>(a); break;
        case ArgC::CharStar: delete static_cast<const ArgCharStarC*>(a); break;
        case ArgC::User: break;  // belongs to its creator
        case ArgC::Bool: delete static_cast<const ArgBoolC*>(a); break;
        case ArgC::Int16: delete static_cast<const ArgInt16C*>(a); break;
        case ArgC::Int32: delete static_cast<const ArgInt32C*>(a); break;
        case ArgC::Int64: delete static_cast<const ArgInt64C*>(a); break;
        case ArgC::Unsigned16: delete static_cast<const ArgUnsigned16C*>(a); break;
        case ArgC::Unsigned32: delete static_cast<const ArgUnsigned32C*>(a); break;
        case ArgC::Unsigned64: delete static_cast<const ArgUnsigned64C*>(a); break;
        case ArgC::Real: delete static_cast<const ArgRealC*>(a); break;
        case ArgC::UCS4: delete static_cast<const ArgUCS4C*>(a); break;
        case ArgC::DateTime: delete static_cast<const ArgDateTimeC*>(a); break;
        case ArgC::ObjRef: delete static_cast<const ArgObjRefC*>(a); break;
        case ArgC::Guid: delete static_cast<const ArgGuidC*>(a); break;
        case ArgC::TimeVal: delete static_cast<const ArgTimeValC*>(a); break;
        case ArgC::NullArg: delete static_cast<const ArgNullC*>(a); break;
        default: delete a; break;  // kinds without a class of their own
    }
}

// Arguments made in a body's room: the destructor runs, the memory stays
// with the body. A CharStar there holds a copy in the room as well.
void endInRoom(const ArgC* a) {
    switch (a->t) {
        case ArgC::String: static_cast<const ArgStringC*>(a)->~ArgStringC(); break;
        case ArgC::ArgList: static_cast<const ArgArgListC*>(a)->~ArgArgListC(); break;
        default: break;  // plain values
    }
}

static_assert(alignof(ArgInt64C) <= ArgListC::ArgListImplC::c_roomAlign &&
                  alignof(ArgRealC) <= ArgListC::ArgListImplC::c_roomAlign &&
                  alignof(ArgTimeValC) <= ArgListC::ArgListImplC::c_roomAlign &&
                  alignof(ArgStringC) <= ArgListC::ArgListImplC::c_roomAlign &&
                  alignof(ArgGuidC) <= ArgListC::ArgListImplC::c_roomAlign,
              "every argument fits the room's alignment");

}  // namespace

const ArgListFactoryC ArgList;
ArgListC ArgListNull;

ArgListC::ArgListImplC::~ArgListImplC() {
    for (ssize_t i = 0; i < used; ++i) {
        if (inRoom(args[i])) {
            endInRoom(args[i]);
        } else {
            destroyArg(args[i]);
        }
    }
    if (args != m_firstArgs) {
        delete[] args;
    }
}

// The first growth (to 16 entries) takes the array inside the body.
void ArgListC::ArgListImplC::append(const ArgC* a) {
    if (used >= alloc) {
        const ssize_t grown = (alloc + c_growStep) / c_growStep * c_growStep;
        const ArgC** bigger = grown <= c_firstArgs ? m_firstArgs : new const ArgC*[grown];
        for (ssize_t i = 0; i < used; ++i) {
            bigger[i] = args[i];
        }
        if (args != m_firstArgs) {
            delete[] args;
        }
        args = bigger;
        alloc = grown;
    }
    args[used++] = a;
}

void* ArgListC::ArgListImplC::room(size_t n) {
    const size_t rounded = (n + c_roomAlign - 1) & ~(c_roomAlign - 1);
    if (rounded > c_roomBytes - m_roomUsed) {
        return nullptr;
    }
    void* at = m_room + m_roomUsed;
    m_roomUsed += rounded;
    return at;
}

bool ArgListC::ArgListImplC::inRoom(const ArgC* a) const {
    const uintptr_t p = reinterpret_cast<uintptr_t>(a);
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_room);
    return p >= start && p < start + c_roomBytes;
}

ArgListC::ArgListC(StartedT) : impl(new ArgListImplC()) {}

ArgListC::ArgListImplC& ArgListC::body() {
    if (!impl) {
        impl = new ArgListImplC();
    }
    return *impl;
}

ArgListC& ArgListC::add(const ArgC* a) {
    body().append(a);
    return *this;
}

template <class ArgT, class V>
ArgListC& ArgListC::put(const V& v) {
    ArgListImplC& b = body();
    void* at = b.room(sizeof(ArgT));
    b.append(at != nullptr ? new (at) ArgT(v) : new ArgT(v));
    return *this;
}

// The object and its copy of the text share one piece of the room.
ArgListC& ArgListC::putText(const char* text) {
    ArgListImplC& b = body();
    const char* from = text != nullptr ? text : "";
    const size_t n = std::strlen(from) + 1;
    void* at = n <= ArgListImplC::c_roomBytes ? b.room(sizeof(ArgCharStarC) + n) : nullptr;
    if (at == nullptr) {
        b.append(new ArgCharStarC(from));
        return *this;
    }
    char* copy = static_cast<char*>(at) + sizeof(ArgCharStarC);
    std::memcpy(copy, from, n);
    b.append(new (at) ArgCharStarC(copy, ArgCharStarC::KeptT()));
    return *this;
}

ssize_t ArgListC::size() const {
    ArgListImplC* body = impl.obj();
    return body != nullptr ? body->used : 0;
}

ArgListC& ArgListC::operator<<(short x) & { return put<ArgInt16C>(x); }
ArgListC& ArgListC::operator<<(unsigned short x) & { return put<ArgUnsigned16C>(x); }
ArgListC& ArgListC::operator<<(int x) & { return put<ArgInt32C>(x); }
ArgListC& ArgListC::operator<<(unsigned int x) & { return put<ArgUnsigned32C>(x); }
ArgListC& ArgListC::operator<<(long x) & { return put<ArgInt64C>(x); }
ArgListC& ArgListC::operator<<(unsigned long x) & { return put<ArgUnsigned64C>(x); }
ArgListC& ArgListC::operator<<(LongLongT x) & { return put<ArgInt64C>(x); }
ArgListC& ArgListC::operator<<(ULongLongT x) & { return put<ArgUnsigned64C>(x); }
ArgListC& ArgListC::operator<<(double x) & { return put<ArgRealC>(x); }
ArgListC& ArgListC::operator<<(const char* x) & { return putText(x); }
ArgListC& ArgListC::operator<<(const void* x) & { return put<ArgObjRefC>(x); }
ArgListC& ArgListC::operator<<(const StringC& x) & { return put<ArgStringC>(x); }
ArgListC& ArgListC::operator<<(const JEXGuidT& x) & { return put<ArgGuidC>(x); }
ArgListC& ArgListC::operator<<(const timeval& x) & { return put<ArgTimeValC>(x); }
ArgListC& ArgListC::operator<<(const ArgUserC* x) & { return add(x); }
ArgListC& ArgListC::operator<<(const ArgBoolC& x) & { return put<ArgBoolC>(x); }
ArgListC& ArgListC::operator<<(const ArgInt16C& x) & { return put<ArgInt16C>(x); }
ArgListC& ArgListC::operator<<(const ArgInt32C& x) & { return put<ArgInt32C>(x); }
ArgListC& ArgListC::operator<<(const ArgInt64C& x) & { return put<ArgInt64C>(x); }
ArgListC& ArgListC::operator<<(const ArgUnsigned16C& x) & { return put<ArgUnsigned16C>(x); }
ArgListC& ArgListC::operator<<(const ArgUnsigned32C& x) & { return put<ArgUnsigned32C>(x); }
ArgListC& ArgListC::operator<<(const ArgUnsigned64C& x) & { return put<ArgUnsigned64C>(x); }
ArgListC& ArgListC::operator<<(const ArgRealC& x) & { return put<ArgRealC>(x); }
ArgListC& ArgListC::operator<<(const ArgUCS4C& x) & { return put<ArgUCS4C>(x); }
ArgListC& ArgListC::operator<<(const ArgStringC& x) & { return put<ArgStringC>(x); }
ArgListC& ArgListC::operator<<(const ArgDateTimeC& x) & { return put<ArgDateTimeC>(x); }
ArgListC& ArgListC::operator<<(const ArgObjRefC& x) & { return put<ArgObjRefC>(x); }
ArgListC& ArgListC::operator<<(const ArgGuidC& x) & { return put<ArgGuidC>(x); }
ArgListC& ArgListC::operator<<(const ArgTimeValC& x) & { return put<ArgTimeValC>(x); }
ArgListC& ArgListC::operator<<(const ArgCharStarC& x) & { return putText(x.s); }
ArgListC& ArgListC::operator<<(const ArgNullC& x) & { return put<ArgNullC>(x); }
ArgListC& ArgListC::operator<<(const ArgArgListC& x) & { return put<ArgArgListC>(x); }
ArgListC& ArgListC::operator<<(const ArgListC& x) & { return put<ArgArgListC>(x); }
