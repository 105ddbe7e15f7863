#include "common/error/impl/ErrSystemCatalogC.h"

#include <cstring>

namespace {

// The GNU strerror_r returns either buf or a static text; both stay valid.
const char* errnoText(int errnum, char* buf, size_t n) {
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    return strerror_r(errnum, buf, n);
#else
    return strerror_r(errnum, buf, n) == 0 ? buf : "";
#endif
}

}  // namespace

StringC ErrSystemCatalogC::getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                                      const char* style) {
    (void)def_str;
    (void)style;
    sev = ERR_SEV_ERROR;
    if (!errIsCatalogued(err) || errSet(err) != 0) {
        return StringC();
    }
    char buf[256];
    return StringC(errnoText(static_cast<int>(errNumber(err)), buf, sizeof(buf)), "system-8");
}

ErrorT ErrSystemCatalogC::setUserLevel(StringC userLevel) {
    (void)userLevel;
    return 0;
}
