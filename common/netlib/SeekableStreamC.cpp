#include "common/netlib/SeekableStreamC.h"

sxoff_t SeekableStreamC::ContentLength() {
    const sxoff_t p = Seek(0, 1);
    const sxoff_t e = Seek(0, 2);
    Seek(p, 0);
    return e;
}
