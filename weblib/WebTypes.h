// The plain records of contents index lines: line types, tags, tag lists and
// the header description, and the status values of the index classes.
#pragma once

#include <cstdint>

#include "sxklib/sxk_DataSinkStatus.h"

enum WebLineTypeT {
    LINE_BLANK = 0,
    LINE_COMMENT = 1,
    LINE_CONDITIONAL = 2,
    LINE_HEADER = 3,
    LINE_EXECUTE = 4,
    LINE_PREFERENCE = 5,
    LINE_FILE = 6,
    LINE_ICON = 7,
    LINE_GROUP = 8,
    LINE_ENVIRONMENT = 9,
    LINE_REGISTRY = 10,
    LINE_FONT = 11,
    LINE_APPDIR = 12,
    LINE_INSTALLER = 13,
    LINE_INST_EXECUTE = 14,
    LINE_USER_DOMAIN = 15,
    LINE_DIRECTORY = 16,
    LINE_SERVICE = 17
};

// The contents index answers with the data sinks' status values.
typedef DataSinkStatusT WebStatusT;

// One tag: its name and its value (null when it has none), both owned.
struct WebTagT {
    char* tag;
    char* val;
};

struct WebTagListT {
    int32_t num_elem;
    WebTagT* value;
};

// The plain description of a header-form line.
struct WebHeaderT {
    char* name;
    char* value;
    WebTagListT tags;
};
