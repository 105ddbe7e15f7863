#include "common/file/IOStreamC.h"

FileSizeT IOStreamC::position() { return seek(0, FROM_CURRENT); }
