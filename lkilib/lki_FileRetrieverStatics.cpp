// The class-wide services of the file retriever: network start and end, and
// the transfer-rate calculation.
#include <cinttypes>
#include <cstdio>

#include "common/error/api/ResultCodes.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLProxyC.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "lkilib/lki_NetPrefsC.h"

int lki_FileRetrieverC::s_nInitCount = 0;
lki_NetPrefsC* lki_FileRetrieverC::s_poNetPrefs = nullptr;

namespace {

const long c_pollSliceMs = 50;

// Bytes per second a usage share of the link allows; 0 is no limit. A share
// below 100 never rounds to 0: that would lift the limit it asks for.
uint64_t shareOfLink(uint64_t p_BitsPerSecond, long p_Usage) {
    if (p_Usage == 100) {
        return 0;
    }
    const uint64_t bytes = p_BitsPerSecond >> 3;
    const uint64_t rate =
        p_Usage == 0 ? (bytes + 999) / 1000 : static_cast<uint64_t>(p_Usage) * (bytes / 100);
    return rate == 0 ? 1 : rate;
}

}  // namespace

BooleanT lki_FileRetrieverC::Initialize() {
    if (++s_nInitCount != 1) {
        return 1;
    }
    s_poNetPrefs = new lki_NetPrefsC();
    return StreamRegistryC::Initialise(c_pollSliceMs, s_poNetPrefs);
}

void lki_FileRetrieverC::Terminate() {
    if (s_nInitCount < 1) {
        return;
    }
    URLProxyC::Settings()->RefreshProxySettings();
    if (--s_nInitCount > 0) {
        return;
    }
    StreamRegistryC::Terminate();
    // A facade made after the first Initialize keeps the registry running on
    // these preferences; the registry then deletes them when it lets go.
    if (!StreamRegistryC::ReleaseInterface(s_poNetPrefs)) {
        delete s_poNetPrefs;
    }
    s_poNetPrefs = nullptr;
}

ErrorT lki_FileRetrieverC::CalculateMaxRate(StringC p_NetSpeed, StringC p_HighSpeed,
                                            StringC p_LowUsage, StringC p_HighUsage,
                                            StringC& p_MaxRate) {
    const uint64_t speed = static_cast<uint64_t>(p_NetSpeed.asLong());
    const uint64_t highSpeed = static_cast<uint64_t>(p_HighSpeed.asLong());
    if (speed == 0 || highSpeed == 0) {
        return 0;
    }
    const long usage = (speed < highSpeed ? p_LowUsage : p_HighUsage).asLong();
    if (usage < 0 || usage > 100) {
        return c_errBadArgument;
    }
    char text[24];
    snprintf(text, sizeof text, "%" PRIu64, shareOfLink(speed, usage));
    p_MaxRate = StringC(text, StringC::CC_ASCII);
    return 0;
}
