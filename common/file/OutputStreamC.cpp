#include "common/file/OutputStreamC.h"

#include "common/error/api/ErrBufI.h"
#include "common/file/FileErrors.h"

namespace {

constexpr FileXferT c_copyChunk = 1024;

// The code of the newest entry recorded since count was taken, else a
// generic failure: a read that failed is never taken for the end.
ErrorT readFailure(size_t count) {
    ErrBufI* buf = getErrBuf(2);
    if (buf != nullptr && buf->count() > count) {
        const ErrEntryI* last = buf->get(buf->count() - 1);
        if (last != nullptr && failed(last->error())) {
            return last->error();
        }
    }
    return c_errFailure;
}

}  // namespace

ErrorT OutputStreamC::writeFrom(InputStreamC& in, FileXferT n) {
    U8BitT chunk[c_copyChunk];
    FileXferT left = n;
    while (n <= 0 || left > 0) {
        FileXferT want = (n > 0 && left < c_copyChunk) ? left : c_copyChunk;
        ErrBufI* buf = getErrBuf(2);
        const size_t before = buf != nullptr ? buf->count() : 0;
        FileXferT got = in.read(chunk, want);
        if (got < 0) {
            return readFailure(before);
        }
        if (got == 0) {
            break;
        }
        if (got > want) {
            got = want;  // a source that answers more than asked is not trusted
        }
        if (failed(write(chunk, got))) {
            return FileError(c_errStreamWrite);
        }
        left -= got;
    }
    return 0;
}

OutputStreamC& OutputStreamC::operator<<(InputStreamC& in) {
    (void)writeFrom(in, 0);
    return *this;
}
