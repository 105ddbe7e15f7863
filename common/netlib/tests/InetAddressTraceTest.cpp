// The trace lines of the address look-ups, written with tracing switched on
// in a child process (trace switches are cached process-wide).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/InetAddrHashTblC.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/tracing/api/TracerI.h"
#include "common/testsupport/WaitLimit.h"

namespace {

long s_shift = 0;

int shiftedClock(timeval* tp) {
    const int r = GetTimeOfDay(tp);
    tp->tv_sec += s_shift;
    return r;
}

// Cache miss, hit and expiry, a failure, a reverse look-up and a service.
int traceChild(const std::string& dir) {
    const std::string profile = dir + "/inet.trace";
    std::ofstream(profile) << "+Communication/Network/Library\nmax_detail = 20\nflush_freq = 0\n"
                           << "filename = " << dir << "/inet.trc\n";
    if (getTracer(2)->registerTask("inettest", profile.c_str(), nullptr) != 0) return 2;
    // The cache as at first use, whatever earlier tests left in it.
    delete InetAddressC::hash_table;
    InetAddressC::hash_table = nullptr;
    InetAddressC::s_system = {shiftedClock, gethostbyname, gethostbyaddr, gethostbyname2};
    { InetAddressC first("localhost", false); }
    { InetAddressC hit("localhost", false); }
    s_shift = 4000;
    { InetAddressC expired("localhost", false); }
    { InetAddressC unknown("no-such-host.invalid", false); }
    {
        InetAddressC dotted("127.0.0.1", false);
        if (dotted.FullHostName() == nullptr) return 3;
    }
    InetAddressC::GetServByName("http", "tcp");
    InetAddressC::GetServByName("8080", "tcp");
    delete InetAddressC::hash_table;
    return 0;
}

TEST(InetAddressTraceTest, LookupsAndCacheAreTraced) {
    cmntest::TempDirT tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string& dir = tmp.path();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(traceChild(dir));
    int status = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    const std::string text = cmntest::readFile(tmp.file("inet.trc"));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));

    for (const char* expected : {
             "InetAddrHashTblC::InetAddrHashTblC() @ 0x",
             "InetAddressC::InetAddressC(\"localhost\") @ 0x",
             ": DNS lookup \"localhost\"\n",
             "->gethostbyname(\"localhost\")\n",
             "->gethostbyname returns 127.0.0.1\n",
             "InetAddrC added \"localhost\" to cache\n",
             ": DNS lookup returns 127.0.0.1\n",
             ": DNS cache lookup of \"localhost\" is \"127.0.0.1\"\n",
             "->HashLookup deleting expired entry for localhost\n",
             "->gethostbyname returns NULL\n",
             ": DNS lookup failed\n",
             ": DNS reverse lookup \"127.0.0.1\"\n",
             "->FullHostName()\n",
             ": DNS reverse lookup 127.0.0.1\n",
             ": DNS reverse lookup returns \"localhost\"\n",
             "InetAddrC added \"127.0.0.1\" to cache\n",
             ": getservbyname(\"http\")\n",
             ": getservbyname returns 80\n",
             ": getservbyname(\"8080\") = 8080\n",
             "InetAddressC::~InetAddressC() @ 0x",
             "InetAddrHashTblC::~InetAddrHashTblC() @ 0x",
         }) {
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
    }
}

}  // namespace
