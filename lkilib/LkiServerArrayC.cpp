/*
 * Stores location pointers in a generic array of fixed-size elements, ordered by their Priority
 * attribute, with an AddRef on entry matched by a Release on leaving. The order is not cached:
 * each comparison reads the attribute from both locations again. Add searches by halves and so
 * relies on the array being sorted already; after a listed location's priority changes,
 * SortOnPriority must run before the next Add.
 */
#include "lkilib/LkiServerArrayC.h"

#include "common/cmnlib/assert.h"
#include "common/string/api/StringC.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiAttributes.h"
#include "lkilib/LkiServerManagerC.h"

namespace {

JexLKIServerLocationI* elementAt(const void* p_Element) {
    // An element is itself a pointer, so its address is a pointer to a pointer.
    return *static_cast<JexLKIServerLocationI* const*>(p_Element);
}

}  // namespace

LkiServerArrayC::LkiServerArrayC() : BlobArrayC(sizeof(JexLKIServerLocationI*)) {}

// Must happen here: once the base destructor runs, a virtual call to destroy no longer reaches
// this class's override.
LkiServerArrayC::~LkiServerArrayC() { Clear(); }

void LkiServerArrayC::clear() { Clear(); }

void LkiServerArrayC::destroy(void* p_Element) {
    JexLKIServerLocationI* location = elementAt(p_Element);
    if (location != nullptr) {
        location->Release();
    }
}

void LkiServerArrayC::resize() { BlobArrayC::resize(); }

void LkiServerArrayC::Add(JexLKIServerLocationI* p_Location) {
    if (p_Location == nullptr) {
        CMN_ASSERT_MSG(false, "p_Location != 0");
        return;
    }
    size_t low = 0;
    size_t high = size();
    // With priorities 10, 50, 50, 100 and a new 50, mid 2 compares equal and low becomes 3; mid 3
    // holds 100, so high becomes 3 and the new one goes in at index 3, behind its equals.
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (ComparePriority(nullptr, &p_Location, (*this)[mid]) < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    p_Location->AddRef();
    add(low, &p_Location);
}

void LkiServerArrayC::Remove(size_t p_Index) {
    if (p_Index >= size()) {
        CMN_ASSERT_MSG(false, "p_Index < GetSize()");
        return;
    }
    BlobArrayC::destroy(p_Index);
}

void LkiServerArrayC::Clear() {
    destroyAll();
    BlobArrayC::clear();
}

JexLKIServerLocationI* LkiServerArrayC::Get(size_t p_Index) {
    JexLKIServerLocationI* location = At(p_Index);
    if (location == nullptr) {
        CMN_ASSERT_MSG(false, "p_Index < GetSize()");
        return nullptr;
    }
    location->AddRef();
    return location;
}

JexLKIServerLocationI* LkiServerArrayC::At(size_t p_Index) const {
    const void* element = (*this)[p_Index];
    return element != nullptr ? elementAt(element) : nullptr;
}

void LkiServerArrayC::SortOnPriority() { sort(&LkiServerArrayC::ComparePriority, nullptr); }

long LkiServerArrayC::PriorityOf(JexLKIServerLocationI* p_Location) {
    const StringC value = lki_Attributes::Item(p_Location, "Priority");
    ErrorT error = 0;
    const long parsed = value.asLong(&error, 10);
    // Text that does not parse gives 101, one step behind the low priority of 100.
    return error == 0 ? parsed : LkiServerManagerC::s_LowPriority + 1;
}

int LkiServerArrayC::ComparePriority(void* /*p_Closure*/, const void* p_A, const void* p_B) {
    const long a = PriorityOf(elementAt(p_A));
    const long b = PriorityOf(elementAt(p_B));
    // Comparing instead of subtracting avoids overflow and the narrowing of a long to int.
    return b < a ? 1 : (b > a ? -1 : 0);
}
