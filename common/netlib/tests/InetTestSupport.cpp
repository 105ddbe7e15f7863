#include "InetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/time.h>

#include "common/cmnlib/CmnSys.h"
#include "common/netlib/InetAddrHashTblC.h"

namespace inettest {

long g_clockShift = 0;
int g_byNameCalls = 0;
int g_byAddrCalls = 0;
std::function<hostent*(const char*)> g_fakeByName;
std::vector<std::string> g_ipv6Names;

namespace {

int shiftedTimeOfDay(timeval* tp) {
    const int r = GetTimeOfDay(tp);
    tp->tv_sec += g_clockShift;
    return r;
}

hostent* countedByName(const char* name) {
    ++g_byNameCalls;
    return g_fakeByName ? g_fakeByName(name) : gethostbyname(name);
}

hostent* ipv6ByName(const char* name, int family) {
    static in6_addr s_loopback = IN6ADDR_LOOPBACK_INIT;
    static char* s_list[2] = {reinterpret_cast<char*>(&s_loopback), nullptr};
    static hostent s_host;
    for (const std::string& n : g_ipv6Names) {
        if (n != name || family != AF_INET6) continue;
        s_host = hostent();
        s_host.h_name = const_cast<char*>(n.c_str());
        s_host.h_addrtype = AF_INET6;
        s_host.h_length = sizeof s_loopback;
        s_host.h_addr_list = s_list;
        return &s_host;
    }
    return gethostbyname2(name, family);
}

hostent* countedByAddr(const void* addr, socklen_t len, int family) {
    ++g_byAddrCalls;
    return gethostbyaddr(addr, len, family);
}

}  // namespace

InetAddrT dotted(const char* text) {
    return static_cast<InetAddrT>(static_cast<U32BitT>(inet_addr(text)));
}

hostent* fakeHost(const std::string& name, const char* dotted) {
    static std::string s_name;
    static in_addr s_addr;
    static char* s_list[2];
    static hostent s_host;
    s_name = name;
    inet_aton(dotted, &s_addr);
    s_list[0] = reinterpret_cast<char*>(&s_addr);
    s_list[1] = nullptr;
    s_host = hostent();
    s_host.h_name = &s_name[0];
    s_host.h_addrtype = AF_INET;
    s_host.h_length = 4;
    s_host.h_addr_list = s_list;
    return &s_host;
}

void InetTest::SetUp() {
    nettest::RegistryTest::SetUp();
    reset();
}

void InetTest::TearDown() {
    reset();
    InetAddressC::s_system = {GetTimeOfDay, gethostbyname, gethostbyaddr, gethostbyname2};
    nettest::RegistryTest::TearDown();
}

void InetTest::reset() {
    if (InetAddressC::hash_table != nullptr) InetAddressC::hash_table->HtClear(true);
    InetAddressC::s_system = {shiftedTimeOfDay, countedByName, countedByAddr, ipv6ByName};
    g_clockShift = 0;
    g_byNameCalls = 0;
    g_byAddrCalls = 0;
    g_fakeByName = nullptr;
    g_ipv6Names.clear();
}

}  // namespace inettest
