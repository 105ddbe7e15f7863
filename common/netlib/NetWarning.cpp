#include "common/netlib/NetWarning.h"

#include "common/netlib/StreamRegistryC.h"

namespace {

NetWarningSinkT s_sink = nullptr;

}  // namespace

NetWarningSinkT NetSetWarningSink(NetWarningSinkT sink) {
    const NetWarningSinkT before = s_sink;
    s_sink = sink;
    return before;
}

void NetWarning(const std::string& text) {
    StreamRegistryC::TraceOutput("Warning: %s\n", text.c_str());
    if (s_sink != nullptr) s_sink(text);
}
