#include "common/string/api/StringArrayC.h"

#include "common/cmnlib/assert.h"
#include "common/string/impl/StringArrayEntryC.h"

static_assert(sizeof(StringC) == 8, "one string handle per 8-byte slot");

namespace {

int compareSlots(void*, const void* a, const void* b) {
    return static_cast<const StringC*>(a)->compare(*static_cast<const StringC*>(b));
}

struct CallerCompareT {
    int (*compare)(void* closure, StringC a, StringC b);
    void* closure;
};

int compareSlotsWith(void* closure, const void* a, const void* b) {
    const CallerCompareT* caller = static_cast<const CallerCompareT*>(closure);
    return caller->compare(caller->closure, *static_cast<const StringC*>(a),
                           *static_cast<const StringC*>(b));
}

// What a read past the end hands back when the process continues after the
// broken invariant: an empty string of the calling thread.
StringC& noElement() {
    thread_local StringC t_none;
    t_none = StringC();
    return t_none;
}

}  // namespace

StringArrayC::StringArrayC() : BlobArrayC(sizeof(StringC)) {}

StringArrayC::StringArrayC(const StringArrayC& other) : BlobArrayC(sizeof(StringC)) {
    add(other);
}

StringArrayC::StringArrayC(const StringC* const* list) : BlobArrayC(sizeof(StringC)) {
    for (; list != nullptr && *list != nullptr; ++list) {
        add(**list);
    }
}

// The base destructor cannot reach this class's clear, so release here.
StringArrayC::~StringArrayC() { clear(); }

void StringArrayC::clear() {
    for (size_t i = 0; i < size(); ++i) {
        destroy(static_cast<void*>(slot(i)));
    }
    BlobArrayC::clear();
}

void StringArrayC::destroy(void* element) {
    static_cast<StringArrayEntryC*>(element)->~StringArrayEntryC();
}

void StringArrayC::sort() { BlobArrayC::sort(compareSlots, nullptr); }

void StringArrayC::sort(int (*compare)(void* closure, StringC a, StringC b), void* closure) {
    CallerCompareT caller = {compare, closure};
    BlobArrayC::sort(compareSlotsWith, &caller);
}

StringArrayC& StringArrayC::operator=(const StringArrayC& other) {
    if (&other != this) {
        clear();
        add(other);
    }
    return *this;
}

StringArrayC& StringArrayC::operator+=(const StringArrayC& other) {
    add(other);
    return *this;
}

void StringArrayC::add(const StringArrayC& other) {
    const size_t count = other.size();  // fixed first: other may be this array
    for (size_t i = 0; i < count; ++i) {
        add(other[i]);
    }
}

void StringArrayC::add(StringC s) { add(size(), s); }

void StringArrayC::add(size_t position, StringC s) {
    new (addAt(position)) StringArrayEntryC(s);
}

void StringArrayC::put(size_t position, StringC s) {
    CMN_ASSERT_MSG(position < size(), "Attempt to put past end of BlobArrayC");
    if (position < size()) {
        *slot(position) = s;
    }
}

StringC& StringArrayC::operator[](size_t position) {
    CMN_ASSERT(position < size());
    return position < size() ? *slot(position) : noElement();
}

const StringC& StringArrayC::operator[](size_t position) const {
    CMN_ASSERT(position < size());
    return position < size() ? *slot(position) : noElement();
}

void StringArrayC::remove(size_t position) {
    if (position < size()) {
        destroy(static_cast<void*>(slot(position)));
    }
    BlobArrayC::remove(position);  // reports a position past the end
}

void StringArrayC::destroy(size_t position) { BlobArrayC::destroy(position); }

void StringArrayC::destroyAll() { BlobArrayC::destroyAll(); }

StringC* StringArrayC::slot(size_t position) const {
    return static_cast<StringC*>(BlobArrayC::operator[](position));
}
