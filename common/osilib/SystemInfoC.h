// SystemInfoC: the machine name, the host name as the name service knows
// it, the current user's login name and the local date and time as text.
#pragma once

#include "common/string/api/StringC.h"

// Each name is kept once found; "<unknown>" answers a query that failed,
// which is asked again at the next call. The kept names are not locked:
// they are filled on the thread that first asks.
class SystemInfoC {
public:
    // gethostname.
    static StringC MachineName();
    // The official name of the reverse entry of the machine name's first
    // address; the machine name itself when a look-up finds nothing.
    static StringC HostName();
    // The login name of the real user id.
    static StringC UserName();
    // The current local date and time in the date-and-time form ("%c") of
    // the locale the environment names; the process locale is left as it
    // is. Made anew at each call.
    static StringC LocalDateTime();
};
