// Typed argument lists: the arguments of a message on their way to the
// formatting engine, built with <<.
#pragma once

#include <sys/time.h>

#include "common/comlib/JEXGUID.h"
#include "common/containr/RefCountC.h"
#include "common/containr/RefM.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

typedef long long LongLongT;
typedef unsigned long long ULongLongT;

class ArgListC;
class ArgUserC;

// Base of every argument. Not polymorphic: the kind t tells the list and the
// formatter which subclass an argument is.
class ArgC {
public:
    enum TypeT {
        Bool = 0,
        Int16 = 1,
        Int32 = 2,
        Int64 = 3,
        Unsigned16 = 4,
        Unsigned32 = 5,
        Unsigned64 = 6,
        Real = 7,
        UCS4 = 8,
        String = 9,
        DateTime = 10,
        ObjRef = 11,
        Decimal = 12,
        Blob = 13,
        Guid = 14,
        ArgList = 15,
        CharStar = 16,
        TimeVal = 17,
        User = 18,
        NullArg = 19
    };

    explicit ArgC(TypeT kind) : t(kind) {}

    // The kind's name; the empty text for a value outside the table.
    static const char* typeName(TypeT kind);
    const char* typeName() const { return typeName(t); }

    // Each requires its own kind (a broken invariant otherwise, after which a
    // continuing process gets the zero value).
    BooleanT asBool() const;
    S16BitT asInt16() const;
    S32BitT asInt32() const;
    S64BitT asInt64() const;
    U16BitT asUnsigned16() const;
    U32BitT asUnsigned32() const;
    U64BitT asUnsigned64() const;
    double asReal() const;
    UCS4T asUCS4() const;
    U64BitT asDateTime() const;
    const void* asObjRef() const;
    JEXGuidT asGuid() const;
    timeval asTimeVal() const;
    // String: the string; CharStar: its text read as "system-8".
    StringC asString() const;
    // The CharStar text, or null for another kind. Owned by the argument.
    const char* asCharStar() const;
    // The User object, or null for another kind. Owned by its creator.
    const ArgUserC* asUser() const;
    // The nested list of an ArgList argument; an empty list for another kind.
    ArgListC asArgList() const;

    TypeT t;
};

static_assert(sizeof(ArgC) == 4, "the kind is a 32-bit value");

// An argument holding one copy of a value of type V.
template <ArgC::TypeT K, class V>
class ArgValueM : public ArgC {
public:
    explicit ArgValueM(const V& v) : ArgC(K), m(v) {}
    const V& value() const { return m; }
    operator V() const { return m; }

    V m;
};

class ArgBoolC : public ArgValueM<ArgC::Bool, BooleanT> {
public:
    using ArgValueM::ArgValueM;
};
class ArgInt16C : public ArgValueM<ArgC::Int16, S16BitT> {
public:
    using ArgValueM::ArgValueM;
};
class ArgInt32C : public ArgValueM<ArgC::Int32, S32BitT> {
public:
    using ArgValueM::ArgValueM;
};
class ArgInt64C : public ArgValueM<ArgC::Int64, S64BitT> {
public:
    using ArgValueM::ArgValueM;
};
class ArgUnsigned16C : public ArgValueM<ArgC::Unsigned16, U16BitT> {
public:
    using ArgValueM::ArgValueM;
};
class ArgUnsigned32C : public ArgValueM<ArgC::Unsigned32, U32BitT> {
public:
    using ArgValueM::ArgValueM;
};
class ArgUnsigned64C : public ArgValueM<ArgC::Unsigned64, U64BitT> {
public:
    using ArgValueM::ArgValueM;
};
class ArgRealC : public ArgValueM<ArgC::Real, double> {
public:
    using ArgValueM::ArgValueM;
};
// A code point; passed wrapped so that it is not taken for an integer.
class ArgUCS4C : public ArgValueM<ArgC::UCS4, UCS4T> {
public:
    using ArgValueM::ArgValueM;
};
// Holds a shared copy of the string.
class ArgStringC : public ArgValueM<ArgC::String, StringC> {
public:
    using ArgValueM::ArgValueM;
};
// A count of 10-nanosecond ticks.
class ArgDateTimeC : public ArgValueM<ArgC::DateTime, U64BitT> {
public:
    using ArgValueM::ArgValueM;
};
// The pointer is not owned.
class ArgObjRefC : public ArgValueM<ArgC::ObjRef, const void*> {
public:
    using ArgValueM::ArgValueM;
};
class ArgGuidC : public ArgValueM<ArgC::Guid, JEXGuidT> {
public:
    using ArgValueM::ArgValueM;
};
class ArgTimeValC : public ArgValueM<ArgC::TimeVal, timeval> {
public:
    using ArgValueM::ArgValueM;
};

// Owns a heap copy of a NUL-terminated text; a null text is taken as empty.
class ArgCharStarC : public ArgC {
public:
    explicit ArgCharStarC(const char* text);
    ArgCharStarC(const ArgCharStarC& other);
    ArgCharStarC& operator=(const ArgCharStarC&) = delete;
    ~ArgCharStarC();
    const char* value() const { return s; }
    operator const char*() const { return s; }

    char* s;

private:
    friend class ArgListC;
    struct KeptT {};
    // Holds a copy that its list keeps (and frees) with the list's body.
    ArgCharStarC(char* copy, KeptT) : ArgC(CharStar), s(copy) {}
};

class ArgNullC : public ArgC {
public:
    ArgNullC() : ArgC(NullArg) {}
};

// Base of caller-defined kinds. A list holds the object itself and never
// destroys it: it belongs to whoever made it.
class ArgUserC : public ArgC {
public:
    ArgUserC() : ArgC(User) {}
    virtual ~ArgUserC();
    virtual const char* typeName() const;
};

// Handle to a shared, growable list of arguments. Copies share one body and
// see each other's appends (there is no copy on write). A list is built by
// one thread before it is handed on.
class ArgListC {
public:
    // A short list is one allocation: the first 16 entries of args and the
    // arguments the operators make (with their text copies) live in the body
    // while they fit; the rest go to the heap as before.
    class ArgListImplC : public RefCountC {
    public:
        ArgListImplC() : alloc(0), used(0), args(nullptr), m_roomUsed(0) {}
        ArgListImplC(const ArgListImplC&) = delete;
        ArgListImplC& operator=(const ArgListImplC&) = delete;
        // Destroys every argument but those of kind User.
        ~ArgListImplC() override;
        // Takes ownership of a.
        void append(const ArgC* a);
        // n bytes in the body for an argument made in place, aligned for
        // every kind; null once the room is used up.
        void* room(size_t n);

        ssize_t alloc;
        ssize_t used;
        const ArgC** args;

        static constexpr ssize_t c_firstArgs = 16;
        static constexpr size_t c_roomBytes = 256;
        static constexpr size_t c_roomAlign = 8;

    private:
        bool inRoom(const ArgC* a) const;

        const ArgC* m_firstArgs[c_firstArgs];
        size_t m_roomUsed;
        alignas(c_roomAlign) unsigned char m_room[c_roomBytes];
    };

    ArgListC() {}

    // A list holding x alone.
    ArgListC(short x) { *this << x; }
    ArgListC(unsigned short x) { *this << x; }
    ArgListC(int x) { *this << x; }
    ArgListC(unsigned int x) { *this << x; }
    ArgListC(long x) { *this << x; }
    ArgListC(unsigned long x) { *this << x; }
    ArgListC(LongLongT x) { *this << x; }
    ArgListC(ULongLongT x) { *this << x; }
    ArgListC(double x) { *this << x; }
    ArgListC(const char* x) { *this << x; }
    ArgListC(const void* x) { *this << x; }
    ArgListC(const StringC& x) { *this << x; }
    ArgListC(const JEXGuidT& x) { *this << x; }
    ArgListC(const timeval& x) { *this << x; }
    ArgListC(const ArgUserC* x) { *this << x; }
    ArgListC(const ArgBoolC& x) { *this << x; }
    ArgListC(const ArgInt16C& x) { *this << x; }
    ArgListC(const ArgInt32C& x) { *this << x; }
    ArgListC(const ArgInt64C& x) { *this << x; }
    ArgListC(const ArgUnsigned16C& x) { *this << x; }
    ArgListC(const ArgUnsigned32C& x) { *this << x; }
    ArgListC(const ArgUnsigned64C& x) { *this << x; }
    ArgListC(const ArgRealC& x) { *this << x; }
    ArgListC(const ArgUCS4C& x) { *this << x; }
    ArgListC(const ArgStringC& x) { *this << x; }
    ArgListC(const ArgDateTimeC& x) { *this << x; }
    ArgListC(const ArgObjRefC& x) { *this << x; }
    ArgListC(const ArgGuidC& x) { *this << x; }
    ArgListC(const ArgTimeValC& x) { *this << x; }
    ArgListC(const ArgCharStarC& x) { *this << x; }
    ArgListC(const ArgNullC& x) { *this << x; }
    ArgListC(const class ArgArgListC& x);

    // Each appends one new argument holding a copy of x.
    ArgListC& operator<<(short x) &;
    ArgListC& operator<<(unsigned short x) &;
    ArgListC& operator<<(int x) &;
    ArgListC& operator<<(unsigned int x) &;
    ArgListC& operator<<(long x) &;
    ArgListC& operator<<(unsigned long x) &;
    ArgListC& operator<<(LongLongT x) &;
    ArgListC& operator<<(ULongLongT x) &;
    ArgListC& operator<<(double x) &;
    // The text is copied; null is taken as the empty text.
    ArgListC& operator<<(const char* x) &;
    ArgListC& operator<<(const void* x) &;
    ArgListC& operator<<(const StringC& x) &;
    ArgListC& operator<<(const JEXGuidT& x) &;
    ArgListC& operator<<(const timeval& x) &;
    // Appends the object itself; it is not copied and stays the caller's.
    ArgListC& operator<<(const ArgUserC* x) &;
    ArgListC& operator<<(const ArgBoolC& x) &;
    ArgListC& operator<<(const ArgInt16C& x) &;
    ArgListC& operator<<(const ArgInt32C& x) &;
    ArgListC& operator<<(const ArgInt64C& x) &;
    ArgListC& operator<<(const ArgUnsigned16C& x) &;
    ArgListC& operator<<(const ArgUnsigned32C& x) &;
    ArgListC& operator<<(const ArgUnsigned64C& x) &;
    ArgListC& operator<<(const ArgRealC& x) &;
    ArgListC& operator<<(const ArgUCS4C& x) &;
    ArgListC& operator<<(const ArgStringC& x) &;
    ArgListC& operator<<(const ArgDateTimeC& x) &;
    ArgListC& operator<<(const ArgObjRefC& x) &;
    ArgListC& operator<<(const ArgGuidC& x) &;
    ArgListC& operator<<(const ArgTimeValC& x) &;
    ArgListC& operator<<(const ArgCharStarC& x) &;
    ArgListC& operator<<(const ArgNullC& x) &;
    // Nests a list (shared, not copied).
    ArgListC& operator<<(const class ArgArgListC& x) &;
    ArgListC& operator<<(const ArgListC& x) &;

    // A chain on a temporary list (one started from ArgList) stays a
    // temporary, so that it moves into a by-value parameter instead of
    // sharing its body with one more reference.
    template <class T>
    ArgListC&& operator<<(const T& x) && {
        *this << x;
        return static_cast<ArgListC&&>(*this);
    }

    // Appends a; the list takes ownership (except of User arguments).
    ArgListC& add(const ArgC* a);

    // The i-th argument, or null when there is none. Owned by the list.
    const ArgC* operator[](ssize_t i) const {
        const ArgListImplC* body = impl.obj();
        if (body == nullptr || i < 0 || i >= body->used) {
            return nullptr;
        }
        return body->args[i];
    }
    ssize_t size() const;

    RefM<ArgListImplC> impl;

private:
    friend class ArgListFactoryC;
    struct StartedT {};
    // A list with an empty body from the start: its first reference needs
    // no atomic replacement of the pointer.
    explicit ArgListC(StartedT);

    ArgListImplC& body();
    // Appends a new argument of class ArgT holding v.
    template <class ArgT, class V>
    ArgListC& put(const V& v);
    ArgListC& putText(const char* text);
};

// A nested list, shared with the caller.
class ArgArgListC : public ArgValueM<ArgC::ArgList, ArgListC> {
public:
    using ArgValueM::ArgValueM;
};

inline ArgListC::ArgListC(const ArgArgListC& x) { *this << x; }

// Starts a list: ArgList << a << b gives a new list holding a and b.
class ArgListFactoryC {
public:
    template <class T>
    ArgListC operator<<(const T& x) const {
        ArgListC list{ArgListC::StartedT()};
        list << x;
        return list;
    }
};

extern const ArgListFactoryC ArgList;
// The list without arguments (and without a body).
extern ArgListC ArgListNull;
