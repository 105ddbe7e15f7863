#include "common/error/impl/ErrBufImplC.h"

#include "common/error/impl/ErrText.h"
#include "common/error/impl/ErrTrace.h"

ErrBufImplC::ErrBufImplC() : next(1), refCount(1) {}

void ErrBufImplC::error(ErrorT err, ErrSevT sev, StringC str) {
    ErrSequenceT seq = next.incr() - 1;
    add(new ErrEntryC(err, str, sev, seq));
    TraceError(c_errTraceOccurrence, err, sev, str);
}

// Entries keep their text split; tracing sees it joined as recorded.
static void traceEntry(const char* kind, const ErrEntryC* e) {
    TraceError(kind, e->err, e->sev, ErrJoinText(e->m_problem, e->m_reason, e->m_solution));
}

void ErrBufImplC::traceAll(const char* kind) {
    for (size_t i = 0; i < size(); ++i) {
        traceEntry(kind, entry(i));
    }
}

void ErrBufImplC::reset() {
    traceAll(c_errTraceReport);
    destroyAll();
}

void ErrBufImplC::rollback(ErrSequenceT which) {
    for (size_t i = size(); i-- > 0;) {
        const ErrEntryC* e = entry(i);
        if (e->seq >= which) {
            traceEntry(c_errTraceRecovery, e);
            ErrEntryArrayC::destroy(i);
        }
    }
}

StringC ErrBufImplC::coalesce(ErrSevT& worst) {
    StringC text;
    worst = ERR_SEV_NONE;
    for (size_t i = 0; i < size(); ++i) {
        const ErrEntryC* e = entry(i);
        if (i > 0) {
            text += StringC("\n", "ascii");
        }
        traceEntry(c_errTraceReport, e);
        text += e->message();
        if (e->sev > worst) {
            worst = e->sev;
        }
    }
    destroyAll();
    return text;
}

ErrorT ErrBufImplC::retain() {
    refCount.incr();
    return 0;
}

ErrorT ErrBufImplC::release() {
    if (refCount.decr() == 0) {
        delete this;
    }
    return 0;
}

ErrorT ErrBufImplC::destroy(size_t which) {
    ErrEntryArrayC::destroy(which);
    return 0;
}
