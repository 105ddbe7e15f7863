#include "common/file/OutputStreamC.h"

#include "common/error/api/NewestFailure.h"
#include "common/file/FileErrors.h"

namespace {

constexpr FileXferT c_copyChunk = 1024;

}  // namespace

ErrorT OutputStreamC::writeFrom(InputStreamC& in, FileXferT n) {
    U8BitT chunk[c_copyChunk];
    FileXferT left = n;
    while (n <= 0 || left > 0) {
        FileXferT want = (n > 0 && left < c_copyChunk) ? left : c_copyChunk;
        const size_t before = ErrorRecordCount();
        FileXferT got = in.read(chunk, want);
        if (got < 0) {
            return NewestFailureSince(before);  // a failed read is never taken for the end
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
