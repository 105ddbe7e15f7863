// test-unit: alone (file-local names shared with other tests)
// The network adapter classes: ifconfig and netstat layouts of other Unix
// systems through fake tools, and the Linux class against ip on this host
// and in a network namespace of its own.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/HWClass_LinuxNetworkAdapterConfiguration.h"
#include "tracker/trklib/HWClass_UnixNetworkAdapterConfiguration.h"
#include "tracker/trklib/HWRouteTableC.h"
#include "tracker/trklib/HWToolTableC.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::hasProp;
using hwtest::prop;
using hwtest::script;
using hwtest::HeldT;
using hwtest::u8;
using testsupport::runTool;

namespace {

// Points ifconfig and netstat at scripts printing the given texts.
class FakeToolsT {
public:
    // The quoted 'EOF' keeps the shell from expanding anything in the texts, and a non-empty text
    // must end in a newline so that the closing EOF stands on a line of its own. A non-zero
    // netstatExit makes netstat print its whole table and still fail.
    FakeToolsT(const std::string& ifconfig, const std::string& netstat, int netstatExit = 0) {
        // The netstat script appends its arguments to this file, one line a run, which is what
        // netstatRuns counts.
        const std::string calls = m_Dir.file("netstat.calls");
        set(HWToolTableC::TOOL_IFCONFIG, script(m_Dir, "ifconfig", "cat <<'EOF'\n" + ifconfig + "EOF\n"));
        set(HWToolTableC::TOOL_NETSTAT,
            script(m_Dir, "netstat",
                   "echo \"$@\" >> " + calls + "\ncat <<'EOF'\n" + netstat + "EOF\nexit " +
                       std::to_string(netstatExit) + "\n"));
        m_Calls = calls;
    }
    // The tool table is shared by the whole process. Resetting it here, before m_Dir is destroyed,
    // keeps later tests from running scripts out of this directory, and means that only one
    // FakeToolsT should live at a time.
    ~FakeToolsT() { HWToolTableC::Reset(); }
    int netstatRuns() const {
        const std::string text = cmntest::readFile(m_Calls);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

private:
    void set(HWToolTableC::ToolT tool, const std::string& path) { hwtest::useTool(tool, path); }
    cmntest::TempDirT m_Dir;
    std::string m_Calls;
};

// Covers short octets in a hardware address, two inet lines for one adapter, and an inet line
// after a blank line, which must not reach em1. The loopback adapter is expected to be left out.
const char c_bsd[] =
    "lo0: flags=8049<UP,LOOPBACK,RUNNING,MULTICAST> metric 0 mtu 16384\n"
    "\tinet 127.0.0.1 netmask 0xff000000\n"
    "em0: flags=8843<UP,BROADCAST,RUNNING,SIMPLEX,MULTICAST> metric 0 mtu 1500\n"
    "\tether 0:3:ba:a:1f:c\n"
    "\tinet 10.1.2.3 netmask 0xffffff00 broadcast 10.1.2.255\n"
    "\tinet 10.1.2.4 netmask 0xffff0000 broadcast 10.1.255.255\n"
    "\tmedia: Ethernet autoselect\n"
    "em1: flags=8802<BROADCAST,SIMPLEX,MULTICAST> metric 0 mtu 1500\n"
    "\tether 00:11:22:33:44:55\n"
    "\n"
    "\tinet 192.168.9.9 netmask 0xffffff00\n";

// Here masks come without 0x, ether follows inet, and e1000g1 is RUNNING but not UP.
const char c_solaris[] =
    "lo0: flags=2001000849<UP,LOOPBACK,RUNNING,MULTICAST,IPv4,VIRTUAL> mtu 8232 index 1\n"
    "\tinet 127.0.0.1 netmask ff000000\n"
    "e1000g0: flags=1000843<UP,BROADCAST,RUNNING,MULTICAST,IPv4> mtu 1500 index 2\n"
    "\tinet 172.16.0.5 netmask ffff0000 broadcast 172.16.255.255\n"
    "\tether 8:0:27:d:e:f\n"
    "e1000g1: flags=20002000840<RUNNING,MULTICAST,IPv6> mtu 1500 index 3\n"
    "\tinet6 fe80::a00:27ff:fe0d:e0f/10\n";

// The first default route belongs to em9, an interface ifconfig does not list, so taking the first
// default line without looking at Netif would give em0 the wrong gateway.
const char c_bsdRoutes[] =
    "Routing tables\n\nInternet:\n"
    "Destination        Gateway            Flags     Netif Expire\n"
    "default            10.1.2.1           UGS         em9\n"
    "default            10.1.2.254         UGS         em0\n"
    "10.1.2.0/24        link#1             U           em0\n";

// The header names six columns but the default line has only five fields; the line that does name
// e1000g0 is not a default route.
const char c_solarisRoutes[] =
    "Routing Table: IPv4\n"
    "  Destination           Gateway           Flags  Ref     Use     Interface\n"
    "-------------------- -------------------- ----- ----- ---------- ---------\n"
    "default              172.16.0.1           UG        1        145\n"
    "172.16.0.0           172.16.0.5           U         1          7 e1000g0\n";

// Names in array order, so comparing the vectors checks order and count as well as spelling.
std::vector<std::string> names(const HWInstanceArray& all) {
    std::vector<std::string> out;
    for (size_t i = 0; i < all.size(); ++i) out.push_back(bytes(all[i]->GetName()));
    return out;
}

TEST(HWUnixNetworkTest, BsdLayoutWithRoutesByInterface) {
    FakeToolsT tools(c_bsd, c_bsdRoutes);
    HeldT<HWClass_UnixNetworkAdapterConfiguration> p;
    HWInstanceArray all;
    EXPECT_EQ(0, p->GetInventory(all, u8("TQM_NetworkAdapterConfiguration"), PropertyMap()));
    // em1 is handed over once, although a blank line stood inside it.
    EXPECT_EQ((std::vector<std::string>{"em0", "em1"}), names(all));
    const HWInstanceRef& em0 = all[0];
    EXPECT_EQ("em0", prop(em0, "Name"));
    EXPECT_EQ("em0", prop(em0, "Caption"));
    // Octets are padded to two digits and keep their lower case: 0:3:ba:a:1f:c becomes
    // 00:03:ba:0a:1f:0c.
    EXPECT_EQ("00:03:ba:0a:1f:0c", prop(em0, "MACAddress"));
    EXPECT_EQ("10.1.2.4", prop(em0, "IPAddress"));
    EXPECT_EQ("255.255.0.0", prop(em0, "IPSubnet"));
    EXPECT_EQ("TRUE", prop(em0, "IPEnabled"));
    EXPECT_EQ("10.1.2.254", prop(em0, "DefaultIPGateway"));
    const HWInstanceRef& em1 = all[1];
    EXPECT_EQ("FALSE", prop(em1, "IPEnabled"));
    // hasProp checks that the property was not added at all, which a comparison with empty text
    // would not show.
    EXPECT_FALSE(hasProp(em1, "IPAddress"));
    EXPECT_FALSE(hasProp(em1, "DefaultIPGateway"));
    // Two adapters but one run: the route table is read once for an inventory, not once for an
    // adapter.
    EXPECT_EQ(1, tools.netstatRuns());
}

TEST(HWUnixNetworkTest, SolarisLayoutWithoutAnInterfaceColumnOnTheDefaultLine) {
    FakeToolsT tools(c_solaris, c_solarisRoutes);
    HeldT<HWClass_UnixNetworkAdapterConfiguration> p;
    HWInstanceArray all;
    EXPECT_EQ(0, p->GetInventory(all, u8("TQM_NetworkAdapterConfiguration"), PropertyMap()));
    EXPECT_EQ((std::vector<std::string>{"e1000g0", "e1000g1"}), names(all));
    EXPECT_EQ("172.16.0.5", prop(all[0], "IPAddress"));
    EXPECT_EQ("255.255.0.0", prop(all[0], "IPSubnet"));
    EXPECT_EQ("08:00:27:0d:0e:0f", prop(all[0], "MACAddress"));
    // The default line lacks the Interface column: no route names e1000g0.
    EXPECT_EQ("", prop(all[0], "DefaultIPGateway"));
    // An IPv6 address keeps its prefix length and goes into a property of its own, apart from
    // IPAddress.
    EXPECT_EQ("fe80::a00:27ff:fe0d:e0f/10", prop(all[1], "IPv6Address"));
    // RUNNING without UP is enough here, whereas em1 in the BSD text has neither flag and reads
    // FALSE.
    EXPECT_EQ("TRUE", prop(all[1], "IPEnabled"));
}

TEST(HWUnixNetworkTest, DefaultRoutesOfTheTable) {
    struct CaseT {
        const char* table;
        const char* iface;
        const char* gateway;
    } cases[] = {
        {"Destination Gateway Flags\n10.0.0.0 10.0.0.1 U\n", "em0", ""},
        {"default\ndefault 10.0.0.1 UG\n", "em0", ""},
        {"0.0.0.0 192.168.1.1 0.0.0.0 UG 0 0 0\n", "eth0", "192.168.1.1"},
        {"Destination Gateway Genmask Flags MSS Window irtt Iface\n"
         "0.0.0.0 10.0.0.1 0.0.0.0 UG 0 0 0 eth1\n0.0.0.0 10.9.0.1 0.0.0.0 UG 0 0 0 eth0\n",
         "eth0", "10.9.0.1"},
        {"Destination Gateway Genmask Flags MSS Window irtt Iface\n"
         "0.0.0.0 10.0.0.1 0.0.0.0 UG 0 0 0 eth1\n0.0.0.0 10.9.0.1 0.0.0.0 UG 0 0 0 eth0\n",
         "eth1", "10.0.0.1"},
        {"Destination Gateway Genmask Flags MSS Window irtt Iface\n"
         "0.0.0.0 10.0.0.1 0.0.0.0 UG 0 0 0 eth1\n", "eth0:1", ""},
        {"Destination Gateway Genmask Flags MSS Window irtt Iface\n"
         "0.0.0.0 10.0.0.1 0.0.0.0 UG 0 0 0 eth0\n", "eth0:1", "10.0.0.1"},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.gateway, bytes(HWRouteTableC::DefaultGateway(hwtest::splitLines(c.table),
                                                                  u8(c.iface))))
            << c.table << c.iface;
    }
    // The 0x is optional and each pair of hex digits makes one number: ff ff ff 00 reads
    // 255.255.255.0. Text that is not hex gives 0.0.0.0.
    EXPECT_EQ("255.255.255.0", bytes(HWClass_UnixNetworkAdapterConfiguration::DottedMask(u8("0xffffff00"))));
    EXPECT_EQ("255.255.0.0", bytes(HWClass_UnixNetworkAdapterConfiguration::DottedMask(u8("ffff0000"))));
    EXPECT_EQ("0.0.0.0", bytes(HWClass_UnixNetworkAdapterConfiguration::DottedMask(u8("zz"))));
}

TEST(HWUnixNetworkTest, FailingToolsAreFailures) {
    {
        // Held in an inner scope because its destructor resets the tool table, which would
        // otherwise undo the ifconfig path set further down.
        FakeToolsT tools(c_bsd, c_bsdRoutes, 1);
        HeldT<HWClass_UnixNetworkAdapterConfiguration> p;
        HWInstanceArray all;
        // The error comes back together with a filled array, so a caller must not take a non-zero
        // result to mean that nothing was found.
        EXPECT_EQ(toJexResult(c_errHWCommandFailed),
                  p->GetInventory(all, u8("TQM_NetworkAdapterConfiguration"), PropertyMap()));
        // The walk goes on without gateways; netstat ran once.
        EXPECT_EQ((std::vector<std::string>{"em0", "em1"}), names(all));
        // netstat did print a usable default route for em0, but its exit status of 1 makes the
        // whole output count for nothing.
        EXPECT_FALSE(hasProp(all[0], "DefaultIPGateway"));
        EXPECT_EQ(1, tools.netstatRuns());
    }
    hwtest::useTool(HWToolTableC::TOOL_IFCONFIG, "/no/such/ifconfig");
    HeldT<HWClass_UnixNetworkAdapterConfiguration> p;
    HWInstanceArray all;
    // Without ifconfig there are no lines to walk, so this failure leaves the array empty, unlike
    // the netstat one.
    EXPECT_EQ(toJexResult(0xE0000002),
              p->GetInventory(all, u8("TQM_NetworkAdapterConfiguration"), PropertyMap()));
    EXPECT_EQ(0U, all.size());
    // No FakeToolsT is alive at this point to do this. The checks above are EXPECTs, which do not
    // return early, so the reset is reached even when one fails.
    HWToolTableC::Reset();
}

TEST(HWUnixNetworkTest, BlankLedContinuationLinesStartAdapters) {
    HeldT<HWClass_UnixNetworkAdapterConfiguration> p;
    HWInstanceArray all;
    // AddAdapters is given its ifconfig lines directly; the empty fakes keep this host's own tools
    // out of the result.
    FakeToolsT tools("", "");
    // Tab-led lines continue an adapter, as in the BSD text, but blank-led ones do not. The inet
    // line has no ':' and so ends eth0, and the ether line is cut at its first ':', which leaves
    // the name "        ether 52" with its blanks.
    EXPECT_EQ(0, p->AddAdapters(all, u8("C"),
                                hwtest::splitLines("eth0: flags=4163<UP> mtu 1500\n"
                                                   "        inet 10.0.0.2  netmask 255.255.255.0\n"
                                                   "        ether 52:54:00:12:34:56  txqueuelen 1000\n"
                                                   "\tstray\n")));
    // Debian's layout: a blank-led line with a ':' names an adapter of its
    // own, one without ends the adapter in hand.
    EXPECT_EQ((std::vector<std::string>{"eth0", "        ether 52"}), names(all));
}

// What ip says of the IPv4 interfaces: name to facts.
struct IpFactsT {
    // The address and mask are the first ones ip lists for the interface; the gateway stays empty
    // unless the interface is up and has a default route through a gateway.
    std::string m_Address, m_Mask, m_Mac, m_Gateway;
    bool m_Up = false;
};

std::string maskOf(int bits) {
    // Takes a prefix length from 0 to 32. 20 gives FFFFF000, which is 255.255.240.0. Zero is
    // handled apart because shifting a 32-bit long by 32 is undefined, and the final mask drops
    // the high bits where long is wider.
    const unsigned long m = bits == 0 ? 0 : (0xFFFFFFFFul << (32 - bits)) & 0xFFFFFFFFul;
    return std::to_string(m >> 24) + "." + std::to_string((m >> 16) & 255) + "." +
           std::to_string((m >> 8) & 255) + "." + std::to_string(m & 255);
}

std::map<std::string, IpFactsT> ipFacts() {
    std::map<std::string, IpFactsT> out;
    std::istringstream addrs(runTool({"ip", "-4", "-o", "addr"}).m_out);
    for (std::string line; std::getline(addrs, line);) {
        std::istringstream f(line);
        std::string index, dev, inet, cidr;
        f >> index >> dev >> inet >> cidr;
        // Loopback is left out as the class leaves it out, and further addresses of a known device
        // are ignored.
        if (dev == "lo" || out.count(dev) != 0) continue;
        IpFactsT& facts = out[dev];
        facts.m_Address = cidr.substr(0, cidr.find('/'));
        facts.m_Mask = maskOf(std::atoi(cidr.substr(cidr.find('/') + 1).c_str()));
    }
    std::istringstream links(runTool({"ip", "-o", "link"}).m_out);
    for (std::string line; std::getline(links, line);) {
        std::istringstream f(line);
        std::string index, dev, flags;
        f >> index >> dev >> flags;
        // Link names carry a suffix that the address listing lacks: "va0@vb0:" must become "va0"
        // to match the key already stored.
        dev = dev.substr(0, dev.find_first_of(":@"));
        // ip link also lists interfaces without an IPv4 address; without this check the out[dev]
        // below would add them and upset the count.
        if (out.count(dev) == 0) continue;
        // The leading '<' or ',' keeps LOWER_UP, which reports the carrier, from being taken for
        // UP.
        out[dev].m_Up = flags.find("<UP") != std::string::npos || flags.find(",UP") != std::string::npos;
        const size_t ether = line.find("link/ether ");
        if (ether != std::string::npos) {
            // "link/ether " is 11 characters long and the address 17. It is upper-cased because
            // the Linux class reports it that way.
            std::string mac = line.substr(ether + 11, 17);
            std::transform(mac.begin(), mac.end(), mac.begin(), ::toupper);
            out[dev].m_Mac = mac;
        }
    }
    for (auto& entry : out) {
        std::istringstream r(runTool({"ip", "-4", "route", "show", "default", "dev", entry.first}).m_out);
        std::string word, via;
        r >> word >> via >> entry.second.m_Gateway;
        if (!entry.second.m_Up || via != "via") entry.second.m_Gateway.clear();
    }
    return out;
}

// Mismatches between the class and ip, one a line; empty when they agree.
std::string compareWithIp() {
    std::ostringstream out;
    HeldT<HWClass_LinuxNetworkAdapterConfiguration> p;
    HWInstanceArray all;
    const JexResultT r = p->GetInventory(all, u8("TQM_NetworkAdapterConfiguration"), PropertyMap());
    if (r != 0) out << "result " << r << "\n";
    std::map<std::string, IpFactsT> facts = ipFacts();
    // The loop below only visits what the class found, so this count is what reveals an interface
    // the class missed.
    if (facts.size() != all.size()) out << "count " << all.size() << " vs ip " << facts.size() << "\n";
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string name = bytes(all[i]->GetName());
        // Checked before facts[name], which would otherwise insert an empty record and report one
        // misleading difference after another.
        if (facts.count(name) == 0) {
            out << "unknown " << name << "\n";
            continue;
        }
        const IpFactsT& f = facts[name];
        // Pairs each property with the value ip implies; an empty value, such as no gateway,
        // matches a property that reads as empty.
        const std::pair<const char*, std::string> expected[] = {
            {"IPAddress", f.m_Address}, {"IPSubnet", f.m_Mask}, {"MACAddress", f.m_Mac},
            {"IPEnabled", f.m_Up ? "TRUE" : "FALSE"}, {"DefaultIPGateway", f.m_Gateway},
            {"Caption", name}};
        for (const auto& e : expected) {
            if (prop(all[i], e.first) != e.second) {
                out << name << " " << e.first << " " << prop(all[i], e.first) << " vs " << e.second << "\n";
            }
        }
    }
    return out.str();
}

// Works on whatever interfaces the host has at that moment, so it needs the ip tool and a network
// that does not change between the two readings.
TEST(HWLinuxNetworkTest, ThisHostAgreesWithIp) { EXPECT_EQ("", compareWithIp()); }

TEST(HWLinuxNetworkTest, TwentyVethEndsInANamespaceOfTheirOwn) {
    if (geteuid() != 0) GTEST_SKIP() << "a network namespace needs the super-user";
    cmntest::TempDirT dir;
    const std::string report = dir.file("report");
    // unshare moves only the calling process, so it is done in a child and the test process stays
    // in the host's network. Exit codes: 3 no namespace, 4 no veth pair, 1 mismatches, 0
    // agreement.
    const cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [&report]() {
        if (unshare(CLONE_NEWNET) != 0) return 3;
        for (int n = 0; n < 10; ++n) {
            const std::string a = "va" + std::to_string(n);
            const std::string b = "vb" + std::to_string(n);
            if (runTool({"ip", "link", "add", a, "type", "veth", "peer", "name", b}).m_status != 0) return 4;
            runTool({"ip", "addr", "add", "10.0." + std::to_string(n) + ".1/24", "dev", a});
            runTool({"ip", "addr", "add", "10.1." + std::to_string(n) + ".2/16", "dev", b});
            // Pairs 0, 3, 6 and 9 stay down, which gives eight interfaces that must read IPEnabled
            // FALSE. The others have both ends raised, since a veth has a carrier only when its
            // peer is up too.
            if (n % 3 != 0) {
                runTool({"ip", "link", "set", a, "up"});
                runTool({"ip", "link", "set", b, "up"});
            }
        }
        runTool({"ip", "route", "add", "default", "via", "10.0.4.254", "dev", "va4"});
        const std::string mismatches = compareWithIp();
        // The exit code can only say that something differed, so the details go through a file,
        // along with the routes as the child saw them.
        cmntest::writeFile(report, mismatches + "route:" + runTool({"ip", "route"}).m_out);
        return mismatches.empty() ? 0 : 1;
    });
    // The skip has to be declared here because the child can pass back no more than its exit code.
    if (child.m_exited && child.m_code == 3) GTEST_SKIP() << "no network namespaces here";
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code) << cmntest::readFile(report);
}

}  // namespace
