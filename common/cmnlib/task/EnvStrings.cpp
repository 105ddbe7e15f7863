#include "common/cmnlib/task/EnvStrings.h"

#include <cerrno>
#include <cstdlib>

#include "common/error/api/ResultCodes.h"
#include "common/string/api/Sys8C.h"

namespace {

ErrorT systemResult(int rc) {
    if (rc == 0) return 0;
    // A refusal without errno still reads as a failure.
    if (errno == 0) return static_cast<ErrorT>(0x80000001u);
    return static_cast<ErrorT>(errnoResult(errno));
}

}  // namespace

StringC GetEnv(StringC name) {
    Sys8C bytes(name);
    const char* value = getenv(bytes);
    return value != nullptr ? StringC(value, StringC::CC_SYS8) : StringC();
}

ErrorT SetEnv(StringC name, StringC value) {
    Sys8C name_bytes(name);
    Sys8C value_bytes(value);
    errno = 0;
    return systemResult(setenv(name_bytes, value_bytes, 1));
}

ErrorT UnSetEnv(StringC name) {
    Sys8C bytes(name);
    errno = 0;
    return systemResult(unsetenv(bytes));
}
