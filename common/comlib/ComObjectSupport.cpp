/*
 * Answers interface queries from a caller's table and counts references for component classes,
 * tracing both. ComQueryInterface takes the reference it hands out by calling AddRef on the
 * matched part, which may lead back into ComAddRef. ComReleaseRef only reports the last reference;
 * deleting the object stays with the calling Release. For COM_REF_OBJECT the two counting
 * functions also move ComServerCounterC, so that counter follows references, not objects.
 */
#include "common/comlib/ComObjectSupport.h"

#include "common/cmnlib/assert.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/comlib/ComTrace.h"
#include "common/error/api/ResultCodes.h"

namespace {

StringC classText(const char* className, const char* rest) {
    return StringC(StringC(className, StringC::CC_SYS8), StringC(rest, StringC::CC_ASCII));
}

JexResultT findInterface(const JEXGUID& iid, void** out, const ComInterfaceT* table,
                         size_t count) {
    *out = nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (*table[i].m_Iid == iid) {
            *out = table[i].m_Part;
            table[i].m_Part->AddRef();
            return 0;
        }
    }
    return toJexResult(c_errNoInterface);
}

}  // namespace

JexResultT ComQueryInterface(const char* className, const JEXGUID& iid, void** out,
                             const ComInterfaceT* table, size_t count) {
    if (TrcCOM()) {
        ComTrcOut(classText(className, "::QueryInterface(IID=%S)"), ArgListC(iid));
    }
    JexResultT result;
    {
        // Indents what AddRef traces during the search; the scope closes before the result line
        // below.
        TraceIndenterC indent(TrcCOM);
        if (out == nullptr) {
            assertFatal("unknown_pp != 0", __FILE__, __LINE__);
            return toJexResult(c_errBadArgument);
        }
        result = findInterface(iid, out, table, count);
    }
    if (TrcCOM()) {
        ComTrcOut(classText(className, "::QueryInterface() => %p (%lx)"),
                  ArgListC(static_cast<const void*>(*out))
                      << static_cast<unsigned long>(static_cast<U32BitT>(result)));
    }
    return result;
}

JexLongT ComAddRef(AtomicM<unsigned long>& refCount, const char* className, ComRefKindT kind) {
    if (TrcCOM()) {
        ComTrcOut(classText(className, "::AddRef() => %ld"),
                  ArgListC(static_cast<long>(refCount + 1)));
    }
    if (kind == COM_REF_OBJECT) {
        ComServerCounterC::Increment();
    }
    return refCount.incr();
}

JexLongT ComReleaseRef(AtomicM<unsigned long>& refCount, const char* className,
                       ComRefKindT kind, bool* last) {
    *last = false;
    unsigned long seen = refCount;
    for (;;) {
        // A plain decrement would wrap the unsigned 0 to its largest value, so 0 is caught before
        // the exchange.
        if (seen == 0) {
            assertFatal("m_RefCount > 0", __FILE__, __LINE__);
            const char* text = kind == COM_REF_FACTORY ? "::Release() m_RefCount is negative!"
                                                       : "::Release()m_RefCount is negative!";
            ComTrcOut(StringC(StringC("***ERROR*** ", StringC::CC_ASCII),
                              classText(className, text)),
                      ArgListC());
            return 0;
        }
        // Stores seen - 1 only if the count still equals seen, and yields the value found. With a
        // count of 2 a match stores 1 and ends the loop; if another thread has made it 3, the next
        // round tries 2 against 3.
        const unsigned long found = refCount.exchangeCmp(seen - 1, seen);
        if (found == seen) {
            break;
        }
        seen = found;
    }
    // Only the local value is used from here: after the exchange another thread may release the
    // last reference and delete the object holding refCount.
    if (TrcCOM()) {
        ComTrcOut(classText(className, "::Release() => %ld"),
                  ArgListC(static_cast<long>(seen - 1)));
    }
    if (kind == COM_REF_OBJECT) {
        ComServerCounterC::Decrement();
    }
    *last = seen == 1;
    return seen - 1;
}
