// The argument-list body and the appending operators.
#include "common/string/api/ArgListC.h"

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

}  // namespace

const ArgListFactoryC ArgList;
ArgListC ArgListNull;

ArgListC::ArgListImplC::~ArgListImplC() {
    for (ssize_t i = 0; i < used; ++i) {
        destroyArg(args[i]);
    }
    delete[] args;
}

void ArgListC::ArgListImplC::append(const ArgC* a) {
    if (used >= alloc) {
        const ssize_t grown = (alloc + c_growStep) / c_growStep * c_growStep;
        const ArgC** bigger = new const ArgC*[grown];
        for (ssize_t i = 0; i < used; ++i) {
            bigger[i] = args[i];
        }
        delete[] args;
        args = bigger;
        alloc = grown;
    }
    args[used++] = a;
}

ArgListC& ArgListC::add(const ArgC* a) {
    if (!impl) {
        impl = new ArgListImplC();
    }
    impl->append(a);
    return *this;
}

ssize_t ArgListC::size() const {
    ArgListImplC* body = impl.obj();
    return body != nullptr ? body->used : 0;
}

ArgListC& ArgListC::operator<<(short x) { return add(new ArgInt16C(x)); }
ArgListC& ArgListC::operator<<(unsigned short x) { return add(new ArgUnsigned16C(x)); }
ArgListC& ArgListC::operator<<(int x) { return add(new ArgInt32C(x)); }
ArgListC& ArgListC::operator<<(unsigned int x) { return add(new ArgUnsigned32C(x)); }
ArgListC& ArgListC::operator<<(long x) { return add(new ArgInt64C(x)); }
ArgListC& ArgListC::operator<<(unsigned long x) { return add(new ArgUnsigned64C(x)); }
ArgListC& ArgListC::operator<<(LongLongT x) { return add(new ArgInt64C(x)); }
ArgListC& ArgListC::operator<<(ULongLongT x) { return add(new ArgUnsigned64C(x)); }
ArgListC& ArgListC::operator<<(double x) { return add(new ArgRealC(x)); }
ArgListC& ArgListC::operator<<(const char* x) { return add(new ArgCharStarC(x)); }
ArgListC& ArgListC::operator<<(const void* x) { return add(new ArgObjRefC(x)); }
ArgListC& ArgListC::operator<<(const StringC& x) { return add(new ArgStringC(x)); }
ArgListC& ArgListC::operator<<(const JEXGuidT& x) { return add(new ArgGuidC(x)); }
ArgListC& ArgListC::operator<<(const timeval& x) { return add(new ArgTimeValC(x)); }
ArgListC& ArgListC::operator<<(const ArgUserC* x) { return add(x); }
ArgListC& ArgListC::operator<<(const ArgBoolC& x) { return add(new ArgBoolC(x)); }
ArgListC& ArgListC::operator<<(const ArgInt16C& x) { return add(new ArgInt16C(x)); }
ArgListC& ArgListC::operator<<(const ArgInt32C& x) { return add(new ArgInt32C(x)); }
ArgListC& ArgListC::operator<<(const ArgInt64C& x) { return add(new ArgInt64C(x)); }
ArgListC& ArgListC::operator<<(const ArgUnsigned16C& x) { return add(new ArgUnsigned16C(x)); }
ArgListC& ArgListC::operator<<(const ArgUnsigned32C& x) { return add(new ArgUnsigned32C(x)); }
ArgListC& ArgListC::operator<<(const ArgUnsigned64C& x) { return add(new ArgUnsigned64C(x)); }
ArgListC& ArgListC::operator<<(const ArgRealC& x) { return add(new ArgRealC(x)); }
ArgListC& ArgListC::operator<<(const ArgUCS4C& x) { return add(new ArgUCS4C(x)); }
ArgListC& ArgListC::operator<<(const ArgStringC& x) { return add(new ArgStringC(x)); }
ArgListC& ArgListC::operator<<(const ArgDateTimeC& x) { return add(new ArgDateTimeC(x)); }
ArgListC& ArgListC::operator<<(const ArgObjRefC& x) { return add(new ArgObjRefC(x)); }
ArgListC& ArgListC::operator<<(const ArgGuidC& x) { return add(new ArgGuidC(x)); }
ArgListC& ArgListC::operator<<(const ArgTimeValC& x) { return add(new ArgTimeValC(x)); }
ArgListC& ArgListC::operator<<(const ArgCharStarC& x) { return add(new ArgCharStarC(x)); }
ArgListC& ArgListC::operator<<(const ArgNullC& x) { return add(new ArgNullC(x)); }
ArgListC& ArgListC::operator<<(const ArgArgListC& x) { return add(new ArgArgListC(x)); }
ArgListC& ArgListC::operator<<(const ArgListC& x) { return add(new ArgArgListC(x)); }
