/*
 * Runs netstat once, keeps its lines and finds an interface's default gateway in them. Load fills
 * the lines and remembers its result; DefaultGateway is static and works on whatever lines it is
 * given, so it needs no earlier Load.
 */
#include "tracker/trklib/HWRouteTableC.h"

#include "common/process/CommandLineC.h"
#include "tracker/trklib/HWToolTableC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

bool defaultRoute(const StringC& line) {
    return line.startsWith(ascii("default")) || line.startsWith(ascii("0.0.0.0"));
}

// The index of the interface column of a header line, or -1.
long interfaceColumn(const StringArrayC& words) {
    static const char* const c_names[] = {"Iface", "Netif", "Interface"};
    for (size_t i = 0; i < words.size(); ++i) {
        for (const char* name : c_names) {
            if (words[i] == ascii(name)) return static_cast<long>(i);
        }
    }
    return -1;
}

}  // namespace

JexResultT HWRouteTableC::Load() {
    if (m_Loaded) return m_Result;
    // Set before the command runs, so that a failure is remembered too and netstat is not started
    // again for the next interface.
    m_Loaded = true;
    const StringC netstat = HWToolTableC::Path(HWToolTableC::TOOL_NETSTAT);
    CommandLineC cmd(StringArrayC{});
    cmd.AddArg(netstat);
    cmd.AddArg(ascii("-nr"));
    m_Result = HWClass_Unix::AsFailure(HWClass_Unix::RunCommand(cmd, m_Lines));
    return m_Result;
}

StringC HWRouteTableC::DefaultGateway(const StringArrayC& p_Lines, const StringC& p_Interface) {
    // A label such as eth0:1 routes through its interface.
    const ssize_t colon = p_Interface.find(static_cast<UCS4T>(':'));
    const StringC device = colon >= 0 ? p_Interface.substr(0, colon) : p_Interface;
    long column = -1;
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        const StringArrayC words = HWClass_Unix::Fields(p_Lines[i], " \t", false);
        if (!defaultRoute(p_Lines[i])) {
            // A title line has no such column and leaves -1, so the search goes on to the next
            // line. Once found, the column stays fixed.
            if (column < 0) column = interfaceColumn(words);
            continue;
        }
        if (column >= 0) {
            // With Iface as the eighth heading, column is 7 and a route needs at least eight words
            // to be compared.
            if (static_cast<long>(words.size()) <= column || !(words[column] == device)) continue;
            return words.size() >= 2 ? words[1] : StringC();
        }
        return words.size() >= 2 ? words[1] : StringC();
    }
    return StringC();
}
