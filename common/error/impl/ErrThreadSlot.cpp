#include "common/error/impl/ErrThreadSlot.h"

#include "common/containr/ThreadSpecificPointerM.h"
#include "common/error/impl/ErrBufImplC.h"

namespace {

void releaseBuffer(void* buf) {
    if (buf != nullptr) {
        static_cast<ErrBufI*>(buf)->release();
    }
}

// Never freed, so that threads ending during exit still find their slot.
ThreadSpecificPointerM<ErrBufI>& slot() {
    static ThreadSpecificPointerM<ErrBufI>* s_slot =
        new ThreadSpecificPointerM<ErrBufI>(releaseBuffer);
    return *s_slot;
}

}  // namespace

ErrBufI* ErrThreadBuffer() { return slot().objOrNew<ErrBufImplC>(); }

void destroyErrBuf() {
    ThreadSpecificPointerM<ErrBufI>& s = slot();
    ErrBufI* buf = s.obj();
    if (buf != nullptr) {
        s = nullptr;
        buf->release();
    }
}
