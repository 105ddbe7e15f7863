// libFuzzer target: random attribute values (Protocol, Host, Port,
// Directory, User, Priority) for up to four locations, each through the
// validity check and AddServer, then a path resolved against every listed
// location and its URL formatted. No crash; the list stays in priority
// order; the location's password never reaches a composed URL; every
// reference is given back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/comlib/ComServerCounterC.h"
#include "common/error/api/ErrBufI.h"
#include "envlib/env_EnvironmentC.h"
#include "lkilib/LkiAttributes.h"
#include "lkilib/LkiResolvedLocationC.h"
#include "lkilib/LkiServerLocationC.h"
#include "lkilib/LkiServerManagerC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

const char c_password[] = "zq9Pass";
const char* const c_fields[] = {"Protocol", "Host", "Port", "Directory", "User", "Priority"};

StringC text(const std::string& p_Bytes) {
    return StringC(p_Bytes.data(), p_Bytes.size(), StringC::CC_LATIN1);
}

std::vector<std::string> split(const uint8_t* p_Data, size_t p_Size) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < p_Size; ++i) {
        if (p_Data[i] == '\n') {
            out.emplace_back();
        } else {
            out.back() += static_cast<char>(p_Data[i]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static env_EnvironmentC s_env;
    static bool s_bound = (SXContextC::Current().SetEnv(s_env), true);
    (void)s_bound;
    // A priority that is no number is logged: the log manager, made on its
    // first use, lives as long as the process and is no location's leak.
    static bool s_logging = (log_LogManagerC::Instance(), true);
    (void)s_logging;
    if (size > 4096) return 0;
    const std::vector<std::string> lines = split(data, size);
    const bool markerElsewhere = std::string(reinterpret_cast<const char*>(data), size).find(c_password) != std::string::npos;
    const long before = ComServerCounterC::GetCount();
    {
        LkiServerManagerC manager;
        size_t line = 0;
        for (int n = 0; n < 4 && line < lines.size(); ++n) {
            LkiServerLocationC* location = new LkiServerLocationC();
            location->m_Name = text(std::string(1, static_cast<char>('a' + n % 2)));
            for (const char* field : c_fields) {
                if (line < lines.size()) lki_Attributes::SetItem(location, field, text(lines[line++]));
            }
            lki_Attributes::SetItem(location, "Password", text(c_password));
            if (LkiServerManagerC::IsValidLocation(location)) {
                check(manager.AddServer(location) == 0);
            }
            location->Release();
        }
        for (size_t i = 1; i < manager.m_Servers.GetSize(); ++i) {
            check(LkiServerArrayC::PriorityOf(manager.m_Servers.At(i - 1)) <=
                  LkiServerArrayC::PriorityOf(manager.m_Servers.At(i)));
        }
        const StringC path = line < lines.size() ? text(lines[line]) : StringC();
        for (size_t i = 0; i < manager.GetNumberOfServers(); ++i) {
            JexLKIServerLocationI* location = manager.GetServer(i);
            LkiResolvedLocationC* resolved = manager.ResolveUrlFromPath(path, location);
            check(resolved != nullptr);
            const StringC url = resolved->GetURL();
            if (!markerElsewhere) {
                check(url.find(StringC(c_password, StringC::CC_ASCII)) < 0);
            }
            manager.FreeResolvedUrl(resolved);
            location->Release();
        }
        manager.MarkAsBad(nullptr);
        manager.ClearServers();
    }
    check(ComServerCounterC::GetCount() == before);
    getErrBuf(2)->reset();
    return 0;
}
