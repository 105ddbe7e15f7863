// The interface query and reference counting that every component class of
// this code base follows, written once with their trace lines.
#pragma once

#include <cstddef>

#include "common/comlib/IUnknown.h"
#include "common/containr/AtomicM.h"

// One interface a class answers: its identifier and the object seen as it.
struct ComInterfaceT {
    const JEXGUID* m_Iid;
    IUnknown* m_Part;
};

// QueryInterface over the class's table (IID_IUnknown first, then each
// interface in declaration order): traces "<class>::QueryInterface(IID=...)",
// indents, stores the first match in *out and AddRefs it through *out.
// 0 or 0x80000003 (*out null); a null out is a broken invariant
// ("unknown_pp != 0", then 0x80000006).
JexResultT ComQueryInterface(const char* className, const JEXGUID& iid, void** out,
                             const ComInterfaceT* table, size_t count);

// Whether references move ComServerCounterC: component objects do, class
// factories do not (their error line also differs by one blank).
enum ComRefKindT { COM_REF_OBJECT = 0, COM_REF_FACTORY = 1 };

// AddRef: traces "<class>::AddRef() => n", counts the live reference and
// returns the new count n.
JexLongT ComAddRef(AtomicM<unsigned long>& refCount, const char* className, ComRefKindT kind);

// Release up to the deletion: traces "<class>::Release() => n", gives the
// live reference back and decrements. *last is true when that was the last
// reference: the caller then deletes the object and returns 0. A count of 0
// is a broken invariant ("m_RefCount > 0"); a continuing process gets the
// "***ERROR***" line, the count stays 0 and nothing is deleted.
JexLongT ComReleaseRef(AtomicM<unsigned long>& refCount, const char* className,
                       ComRefKindT kind, bool* last);
