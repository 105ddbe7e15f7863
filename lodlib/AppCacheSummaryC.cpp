#include "lodlib/AppCacheSummaryC.h"

#include <atomic>

namespace {

std::atomic<int>& openCount() {
    static std::atomic<int> s_Open(0);
    return s_Open;
}

}  // namespace

// The summary holds nothing yet beyond its set-up count.
void AppCacheSummaryC::Initialize() { ++openCount(); }

void AppCacheSummaryC::Finalize() {
    if (openCount() > 0) --openCount();
}

int AppCacheSummaryC::OpenCount() { return openCount(); }
