#include "common/error/api/NewestFailure.h"

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ResultCodes.h"

size_t ErrorRecordCount() {
    ErrBufI* buf = getErrBuf(2);
    return buf != nullptr ? buf->count() : 0;
}

ErrorT NewestFailureSince(size_t count) {
    ErrBufI* buf = getErrBuf(2);
    if (buf != nullptr && buf->count() > count) {
        const ErrEntryI* last = buf->get(buf->count() - 1);
        if (last != nullptr && failed(last->error())) {
            return last->error();
        }
    }
    return c_errFailure;
}
