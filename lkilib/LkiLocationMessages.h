// The messages of the server manager's loading: a configured location that
// cannot be used, and a setting of a location that is not a number. They
// belong to the upload's log (level 'G', sub-level 0).
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

namespace lkimsg {

#define LKI_LOCATION_MESSAGES(M) \
    /* The kind (Upload, Download), the location's name, why. */ \
    M(LocationNotUsed, 0xE0E80049, "e", "ERROR: %1$s location '%2$s' is not used: %3$s") \
    /* The kind, the location's name, the setting, its value, the value taken. */ \
    M(LocationNotNumber, 0xE0E8004A, "w", \
      "WARNING: %1$s location '%2$s': setting '%3$s' is '%4$s', which is not a number: %5$s is taken")

LKI_LOCATION_MESSAGES(MESSAGE_NAMES)
// The default records of the codes above, in this order.
MESSAGE_TABLE(c_locationMessages, LKI_LOCATION_MESSAGES)

}  // namespace lkimsg
