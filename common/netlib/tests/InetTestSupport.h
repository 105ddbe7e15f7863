// Helpers of the address tests: a fixture that empties the address cache and
// puts back the system calls, a clock the tests move, and resolver calls
// that are counted (or faked) on their way to the system.
#pragma once

#include <netdb.h>

#include <functional>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "common/netlib/InetAddressC.h"

namespace inettest {

// Seconds added to the time of day of the address look-ups.
extern long g_clockShift;
extern int g_byNameCalls;
extern int g_byAddrCalls;
// When set, answers name look-ups instead of the system (also in resolver
// children, where the counts are the child's own).
extern std::function<hostent*(const char*)> g_fakeByName;
// Names the IPv6 look-up answers with ::1; the system's answer for others.
extern std::vector<std::string> g_ipv6Names;

// The address member's value for a dotted text.
InetAddrT dotted(const char* text);
// A hostent for name with one IPv4 address, valid until the next call.
hostent* fakeHost(const std::string& name, const char* dotted);

class InetTest : public nettest::RegistryTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static void reset();
};

}  // namespace inettest
