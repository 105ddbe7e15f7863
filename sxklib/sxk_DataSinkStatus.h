// Status of data-sink operations, shared by the retrieved-file writer and
// the contents index files.
#pragma once

enum DataSinkStatusT {
    STATUS_INVALID = 0,
    STATUS_OK = 1,
    STATUS_NOT_FOUND = 2,
    STATUS_NO_TRANS = 3,
    STATUS_OM = 4,
    STATUS_BAD_ARG = 5,
    STATUS_BAD_DATA = 6
};
