#include "common/isolib/IsoZone.h"

#include <ctime>

namespace {

bool loadZoneOnce() {
    tzset();
    return true;
}

}  // namespace

int IsoLocalStandardOffset() {
    static const bool s_loaded = loadZoneOnce();
    static_cast<void>(s_loaded);
    return static_cast<int>(-timezone / 60);
}
