// Exported entry point: the calling thread's error buffer.
#include "common/error/api/ErrBufI.h"
#include "common/error/impl/ErrThreadSlot.h"
#include "common/tqmcmn/Export.h"

TQM_EXPORT ErrBufI* getErrBuf(int version) {
    (void)version;
    return ErrThreadBuffer();
}
