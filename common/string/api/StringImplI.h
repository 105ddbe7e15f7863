// The body interface behind every StringC: UTF-8 text shared between handles.
#pragma once

#include "common/string/api/BasicTypes.h"

class StringImplFactoryI;

// The slot order below is a binary interface between the deliverables: the
// handle code compiled into each of them calls bodies made inside libtqmcmn.
// Never reorder, insert or remove a virtual member.
//
// Positions count characters (code points), never bytes. A body is destroyed
// by the Release that drops its last reference, so there is no virtual
// destructor here. The in-place changes (slots 23 to 28) require a body that
// is not shared.
class StringImplI {
public:
    virtual void AddRef() = 0;   // 0
    virtual void Release() = 0;  // 1
    // True when a change must not be made in place (more than one
    // reference, or a body that is never freed).
    virtual BooleanT isShared() const = 0;  // 2
    // The factory that made the body (process-wide, never freed).
    virtual StringImplFactoryI* getFactory() const = 0;  // 3
    virtual size_t length() const = 0;                   // 4
    virtual BooleanT isEmpty() const = 0;                // 5
    // Byte order of the UTF-8 texts: negative, 0 or positive.
    virtual int compare(const StringImplI& other) const = 0;  // 6
    // Natural order: runs of decimal digits compare by value.
    virtual int compareNat(const StringImplI& other, BooleanT case_indep) const = 0;  // 7
    // Order of the lower-cased characters; no locale.
    virtual int collate(const StringImplI& other) const = 0;  // 8
    // Finds answer a position or -1; after = -1 searches the whole text,
    // before = -1 searches from the end.
    virtual ssize_t find(UCS4T c, ssize_t after) const = 0;                      // 9
    virtual ssize_t rfind(UCS4T c, ssize_t before) const = 0;                    // 10
    virtual ssize_t find(const StringImplI& s, ssize_t after) const = 0;         // 11
    virtual ssize_t rfind(const StringImplI& s, ssize_t before) const = 0;       // 12
    virtual ssize_t findAny(const StringImplI& set, ssize_t after) const = 0;    // 13
    virtual ssize_t rfindAny(const StringImplI& set, ssize_t before) const = 0;  // 14
    virtual ssize_t findNot(const StringImplI& set, ssize_t after) const = 0;    // 15
    virtual ssize_t rfindNot(const StringImplI& set, ssize_t before) const = 0;  // 16
    // The character at index; 0 at the end of the text.
    virtual UCS4T operator[](ssize_t index) const = 0;  // 17
    // Bytes of the text in encoding, terminator not counted.
    virtual size_t encodedBytes(const char* encoding) const = 0;  // 18
    // Hands out the text in encoding, terminated by one NUL code unit; true
    // when no character was lost. Give it back with encodedRelease.
    virtual BooleanT encoded(const U8BitT** out, const char* encoding) const = 0;  // 19
    virtual void encodedRelease(const U8BitT* p, const char* encoding) const = 0;  // 20
    // Writes the terminated text into buffer (capacity length bytes). On
    // return length holds the bytes the whole text needs without terminator;
    // false when a character was lost or the buffer was too short.
    virtual BooleanT encodeInto(U8BitT* buffer, size_t& length,
                                const char* encoding) const = 0;  // 21
    // A new body (no references yet), or this body for the whole text; null
    // when at lies beyond the text.
    virtual StringImplI* substr(size_t at, ssize_t len) const = 0;   // 22
    virtual void remove(size_t at, ssize_t len) = 0;                 // 23
    virtual void operator+=(const StringImplI& s) = 0;               // 24
    virtual void operator+=(UCS4T c) = 0;                            // 25
    virtual void insert(size_t pos, const StringImplI& addend) = 0;  // 26
    virtual void toLower() = 0;                                      // 27
    virtual void toUpper() = 0;                                      // 28

protected:
    ~StringImplI() = default;
};
