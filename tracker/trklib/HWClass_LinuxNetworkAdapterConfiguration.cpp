/*
 * Asks the kernel for the IPv4 interfaces over a datagram socket, then sends one request each for
 * an interface's flags, hardware address, address and netmask. The list supplies only the names;
 * each answer lands in a separate ifreq, and a request that fails just leaves its property out.
 * The routing table is loaded for interfaces that are up, and a failure there is kept until the
 * loop is over, so that the adapters are still added and a single message covers them.
 */
#include "tracker/trklib/HWClass_LinuxNetworkAdapterConfiguration.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/error/api/ResultCodes.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/TrkHardwareMessages.h"
#include "tracker/trklib/HWRouteTableC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// The kernel's list of IPv4 interfaces, the buffer grown until the answer
// leaves room to spare (a full buffer may have been cut short).
bool interfaceList(int sock, std::vector<struct ifreq>& out) {
    // The request gives no sign of a cut list, so only spare room proves it complete. With exactly
    // 16 interfaces the first round fills all 16 slots and a second round with 32 is needed. A
    // list that fills even 65536 slots counts as a failure.
    for (size_t room = 16; room <= 65536; room *= 2) {
        std::vector<struct ifreq> buffer(room);
        struct ifconf conf;
        std::memset(&conf, 0, sizeof conf);
        conf.ifc_len = static_cast<int>(room * sizeof(struct ifreq));
        conf.ifc_req = buffer.data();
        if (ioctl(sock, SIOCGIFCONF, &conf) != 0) return false;
        // The kernel has overwritten ifc_len with the bytes it filled in, so three interfaces give
        // used = 3.
        const size_t used = static_cast<size_t>(conf.ifc_len) / sizeof(struct ifreq);
        if (used < room) {
            buffer.resize(used);
            out.swap(buffer);
            return true;
        }
    }
    return false;
}

StringC dotted(const struct sockaddr& address) {
    struct sockaddr_in in;
    // Copied into a sockaddr_in instead of read through a cast pointer, which would break the
    // aliasing rules.
    std::memcpy(&in, &address, sizeof in);
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &in.sin_addr, text, sizeof text) != nullptr ? ascii(text) : StringC();
}

// A request on a copy of the entry's name; false when it fails.
bool request(int sock, unsigned long code, const struct ifreq& entry, struct ifreq& answer) {
    // Past the name, an ifreq is one union shared by all requests, so the caller must use an
    // answer before it passes the same ifreq again.
    std::memset(&answer, 0, sizeof answer);
    std::memcpy(answer.ifr_name, entry.ifr_name, sizeof answer.ifr_name);
    return ioctl(sock, code, &answer) == 0;
}

}  // namespace

JexResultT HWClass_LinuxNetworkAdapterConfiguration::GetInventory(HWInstanceArray& p_Inventory,
                                                                  StringC p_Class,
                                                                  const PropertyMap&) {
    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return toJexResult(c_errFailure);
    std::vector<struct ifreq> entries;
    if (!interfaceList(sock, entries)) {
        (void)close(sock);
        return toJexResult(c_errFailure);
    }
    HWRouteTableC routes;
    JexResultT result = 0;
    JexResultT routeFailure = 0;
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list never enters the body.
    for (size_t n = entries.size(); n-- > 0;) {
        // A name may fill all IFNAMSIZ bytes without a terminator, hence the bounded conversion.
        const StringC name = ToStringCN(entries[n].ifr_name, IFNAMSIZ, StringC::CC_SYS8);
        if (name.equalCI(ascii("lo"))) continue;
        HWInstanceRef instance = new HWInstance(p_Class, name, StringC());
        result = PopulateInstance(instance);
        instance->AddProperty(c_CaptionString, name);
        struct ifreq answer;
        bool up = false;
        if (request(sock, SIOCGIFFLAGS, entries[n], answer)) {
            up = (answer.ifr_flags & IFF_UP) != 0;
            instance->AddProperty(ascii("IPEnabled"), ascii(up ? "TRUE" : "FALSE"));
        }
        if (request(sock, SIOCGIFHWADDR, entries[n], answer)) {
            // Read as unsigned: a signed byte 0xFF would be widened to a negative int and print as
            // FFFFFFFF instead of FF.
            const unsigned char* mac = reinterpret_cast<const unsigned char*>(answer.ifr_hwaddr.sa_data);
            char text[32];
            std::snprintf(text, sizeof text, "%.2X:%.2X:%.2X:%.2X:%.2X:%.2X", mac[0], mac[1], mac[2],
                          mac[3], mac[4], mac[5]);
            instance->AddProperty(ascii("MACAddress"), ascii(text));
        }
        if (request(sock, SIOCGIFADDR, entries[n], answer)) {
            instance->AddProperty(ascii("IPAddress"), dotted(answer.ifr_addr));
        }
        if (request(sock, SIOCGIFNETMASK, entries[n], answer)) {
            instance->AddProperty(ascii("IPSubnet"), dotted(answer.ifr_netmask));
        }
        if (up) {
            const JexResultT loaded = routes.Load();
            if (failed(loaded)) {
                routeFailure = loaded;
            } else {
                instance->AddProperty(ascii("DefaultIPGateway"),
                                      HWRouteTableC::DefaultGateway(routes.Lines(), name));
            }
        }
        p_Inventory.add(instance);
    }
    (void)close(sock);
    // The adapters are there without their gateways: that is said, and
    // the class stands.
    if (failed(routeFailure)) {
        const bool notStarted = CommandNotStarted();
        const std::string why = TakeCommandFailure();
        const std::string name(Sys8C(p_Class).value());
        const std::string said = why.empty() ? "the routing table could not be read" : why;
        if (notStarted) {
            TrkHardwareLeftOut(c_msgHWGatewaysLeftOut, name.c_str(), said);
        } else {
            TrkHardwareLog(c_msgHWGatewaysLeftOut, name.c_str(), said.c_str());
        }
    }
    return result;
}
