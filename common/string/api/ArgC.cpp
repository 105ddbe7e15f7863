// Names and typed accessors of the argument kinds.
#include <cstring>

#include "common/cmnlib/EnumNumber.h"
#include "common/cmnlib/assert.h"
#include "common/string/api/ArgListC.h"

namespace {

const char* const c_typeNames[] = {
    "Bool",     "Int16",  "Int32", "Int64", "Unsigned16", "Unsigned32", "Unsigned64",
    "Real",     "UCS4",   "String", "DateTime", "ObjRef", "Decimal",    "Blob",
    "Guid",     "ArgList", "CharStar", "TimeVal", "User",  "Null"};

// True when the argument has the kind; otherwise reports text as a broken
// invariant and gives false, so a continuing process reads no foreign member.
bool isKind(const ArgC* a, ArgC::TypeT kind, const char* text) {
    if (a->t == kind) {
        return true;
    }
    CMN_ASSERT_MSG(false, text);
    return false;
}

// The value of an argument of class ArgT, or the zero value for another kind.
template <class ArgT>
decltype(ArgT::m) valueOf(const ArgC* a, ArgC::TypeT kind, const char* text) {
    if (!isKind(a, kind, text)) {
        return {};
    }
    return static_cast<const ArgT*>(a)->m;
}

}  // namespace

const char* ArgC::typeName(TypeT kind) {
    const unsigned index = static_cast<unsigned>(CmnEnumNumber(kind));
    return index < sizeof(c_typeNames) / sizeof(c_typeNames[0]) ? c_typeNames[index] : "";
}

BooleanT ArgC::asBool() const { return valueOf<ArgBoolC>(this, Bool, "t == Bool"); }
S16BitT ArgC::asInt16() const { return valueOf<ArgInt16C>(this, Int16, "t == Int16"); }
S32BitT ArgC::asInt32() const { return valueOf<ArgInt32C>(this, Int32, "t == Int32"); }
S64BitT ArgC::asInt64() const { return valueOf<ArgInt64C>(this, Int64, "t == Int64"); }
U16BitT ArgC::asUnsigned16() const {
    return valueOf<ArgUnsigned16C>(this, Unsigned16, "t == Unsigned16");
}
U32BitT ArgC::asUnsigned32() const {
    return valueOf<ArgUnsigned32C>(this, Unsigned32, "t == Unsigned32");
}
U64BitT ArgC::asUnsigned64() const {
    return valueOf<ArgUnsigned64C>(this, Unsigned64, "t == Unsigned64");
}
double ArgC::asReal() const { return valueOf<ArgRealC>(this, Real, "t == Real"); }
UCS4T ArgC::asUCS4() const { return valueOf<ArgUCS4C>(this, UCS4, "t == UCS4"); }
U64BitT ArgC::asDateTime() const {
    return valueOf<ArgDateTimeC>(this, DateTime, "t == DateTime");
}
const void* ArgC::asObjRef() const { return valueOf<ArgObjRefC>(this, ObjRef, "t == ObjRef"); }
JEXGuidT ArgC::asGuid() const { return valueOf<ArgGuidC>(this, Guid, "t == Guid"); }
timeval ArgC::asTimeVal() const { return valueOf<ArgTimeValC>(this, TimeVal, "t == TimeVal"); }

StringC ArgC::asString() const {
    if (t == String) {
        return static_cast<const ArgStringC*>(this)->m;
    }
    if (t == CharStar) {
        return StringC(static_cast<const ArgCharStarC*>(this)->s, StringC::CC_SYS8);
    }
    CMN_ASSERT_MSG(false, "t == String || t == CharStar");
    return StringC();
}

const char* ArgC::asCharStar() const {
    return t == CharStar ? static_cast<const ArgCharStarC*>(this)->s : nullptr;
}

const ArgUserC* ArgC::asUser() const {
    return t == User ? static_cast<const ArgUserC*>(this) : nullptr;
}

ArgListC ArgC::asArgList() const {
    return valueOf<ArgArgListC>(this, ArgList, "t == ArgList");
}

ArgCharStarC::ArgCharStarC(const char* text) : ArgC(CharStar), s(nullptr) {
    const char* from = text != nullptr ? text : "";
    const size_t n = strlen(from);
    s = new char[n + 1];
    memcpy(s, from, n + 1);
}

ArgCharStarC::ArgCharStarC(const ArgCharStarC& other) : ArgCharStarC(other.s) {}

ArgCharStarC::~ArgCharStarC() { delete[] s; }

ArgUserC::~ArgUserC() {}

const char* ArgUserC::typeName() const { return ArgC::typeName(User); }
