/*
 * Turns the text of "ifconfig -a" into one instance per network interface. GetInventory runs the
 * tool, AddAdapters groups its lines by interface, and AddAdapter reads each group as pairs of key
 * and value. The routing table and its failure are members shared by the adapters of one walk, so
 * AddAdapters resets both at its start. A failed routing table costs only the gateways and is
 * reported once the walk is over.
 */
#include "tracker/trklib/HWClass_UnixNetworkAdapterConfiguration.h"

#include <cstdio>

#include "common/error/api/ResultCodes.h"
#include "common/process/CommandLineC.h"
#include "tracker/trklib/HWToolTableC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

StringC trimmed(StringC text) {
    text.ltrim(ascii(" "));
    text.rtrim(ascii(" "));
    return text;
}

}  // namespace

StringC HWClass_UnixNetworkAdapterConfiguration::DottedMask(const StringC& p_Hex) {
    ErrorT err = 0;
    StringC digits = p_Hex;
    if (digits.startsWith(ascii("0x")) || digits.startsWith(ascii("0X"))) digits = digits.substr(2);
    const unsigned long long value = static_cast<unsigned long long>(digits.asLongLong(&err, 16));
    // Text that is no number reads as 0.
    const unsigned long mask = static_cast<unsigned long>(value & 0xFFFFFFFFu);
    char text[20];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", (mask >> 24) & 0xFF, (mask >> 16) & 0xFF,
                  (mask >> 8) & 0xFF, mask & 0xFF);
    return ascii(text);
}

StringC HWClass_UnixNetworkAdapterConfiguration::PaddedMac(const StringC& p_Mac) {
    // Empty parts are kept so that the number of colons does not change. "0:3:ba:1:2:c" becomes
    // "00:03:ba:01:02:0c"; an empty part stays empty.
    StringArrayC parts = Fields(p_Mac, ":", true);
    StringC out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out = StringC(out, ascii(":"));
        out = StringC(out, parts[i].length() == 1 ? StringC(ascii("0"), parts[i]) : parts[i]);
    }
    return out;
}

JexResultT HWClass_UnixNetworkAdapterConfiguration::GetInventory(HWInstanceArray& p_Inventory,
                                                                 StringC p_Class,
                                                                 const PropertyMap&) {
    CommandLineC cmd(StringArrayC{});
    cmd.AddArg(HWToolTableC::Path(HWToolTableC::TOOL_IFCONFIG));
    cmd.AddArg(ascii("-a"));
    StringArrayC output;
    // AsFailure turns the 1 of a non-zero exit status into a real failure code, which callers can
    // recognise.
    const JexResultT ran = AsFailure(RunCommand(cmd, output));
    if (ran != 0) return ran;
    return AddAdapters(p_Inventory, p_Class, output);
}

JexResultT HWClass_UnixNetworkAdapterConfiguration::AddAdapters(HWInstanceArray& p_Inventory,
                                                                const StringC& p_Class,
                                                                const StringArrayC& p_Output) {
    // Drops the routes and the failure of an earlier call, so that this walk neither uses an old
    // table nor returns an old error.
    m_Routes = HWRouteTableC();
    m_RouteFailure = 0;
    JexResultT result = 0;
    StringC name;
    StringArrayC lines;
    for (size_t i = 0; i < p_Output.size() && result == 0; ++i) {
        const StringC& line = p_Output[i];
        if (line.startsWith(ascii("\t"))) {
            // Tab-led lines with no adapter in hand are ignored, such as those before the first
            // name.
            if (!name.isEmpty()) lines.add(trimmed(line.substr(1)));
            continue;
        }
        // Any other line ends the adapter in hand, which is handed over once.
        if (!name.isEmpty()) {
            result = AddAdapter(p_Inventory, p_Class, name, lines);
            lines.clear();
            // An empty name means that no adapter is in hand; without this the same adapter could
            // be handed over again at the next line or after the loop.
            name = StringC();
        }
        const ssize_t colon = line.find(static_cast<UCS4T>(':'));
        // A line without a ':' has ended the previous adapter but starts none. From "en0:
        // flags=8863<UP> mtu 1500" the name is "en0" and the rest becomes the first of its lines.
        if (colon < 0 || result != 0) continue;
        name = line.substr(0, colon);
        lines.add(trimmed(line.substr(static_cast<size_t>(colon) + 1)));
    }
    // The last adapter has no following line to end it, so it is handed over here. An adapter's
    // own failure takes precedence over a routing failure in the result.
    if (!name.isEmpty() && result == 0) result = AddAdapter(p_Inventory, p_Class, name, lines);
    return result == 0 && failed(m_RouteFailure) ? m_RouteFailure : result;
}

JexResultT HWClass_UnixNetworkAdapterConfiguration::PopulateInstance(HWInstanceRef p_Instance) {
    const JexResultT result = HWClass_Unix::PopulateInstance(p_Instance);
    p_Instance->AddProperty(c_CaptionString, p_Instance->GetName());
    return result;
}

JexResultT HWClass_UnixNetworkAdapterConfiguration::AddAdapter(HWInstanceArray& p_Inventory,
                                                               StringC p_Class, StringC p_Name,
                                                               StringArrayC& p_Lines) {
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        // Returning 0 leaves the loopback interface out while the walk goes on.
        if (p_Lines[i].find(ascii("LOOPBACK")) >= 0) return 0;
    }
    HWInstanceRef instance = new HWInstance(p_Class, p_Name, StringC());
    bool addressed = false;
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        const StringArrayC words = Fields(p_Lines[i], " \t", false);
        StringC key;
        // Pairing starts afresh on each line, so a key left without a value at the end of a line
        // does not swallow the first word of the next.
        bool awaitingKey = true;
        for (size_t w = 0; w < words.size(); ++w) {
            if (awaitingKey) {
                // A flags word such as "flags=8863<UP,RUNNING>" has no value after it. Taken as a
                // key, it would shift each later pair on the line by one word.
                if (words[w].endsWith(ascii(">"))) continue;
                key = words[w];
                awaitingKey = false;
                continue;
            }
            awaitingKey = true;
            const StringC& value = words[w];
            if (key == ascii("inet")) {
                instance->AddProperty(ascii("IPAddress"), value);
                addressed = true;
            } else if (key == ascii("inet6")) {
                instance->AddProperty(ascii("IPv6Address"), value);
                addressed = true;
            } else if (key == ascii("netmask")) {
                instance->AddProperty(ascii("IPSubnet"), DottedMask(value));
            } else if (key == ascii("ether")) {
                instance->AddProperty(ascii("MACAddress"), PaddedMac(value));
            }
        }
    }
    const JexResultT result = PopulateInstance(instance);
    instance->AddProperty(ascii("IPEnabled"), ascii(addressed ? "TRUE" : "FALSE"));
    if (addressed) {
        const JexResultT loaded = m_Routes.Load();
        if (failed(loaded)) {
            // The failure is noted, not returned, because a failing result would stop the walk and
            // lose the remaining adapters.
            m_RouteFailure = loaded;
        } else {
            instance->AddProperty(ascii("DefaultIPGateway"),
                                  HWRouteTableC::DefaultGateway(m_Routes.Lines(), p_Name));
        }
    }
    // The instance is added even when PopulateInstance failed; a non-zero result then stops the
    // walk in AddAdapters.
    p_Inventory.add(instance);
    return result;
}
