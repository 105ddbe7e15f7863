// A generated inventory-like document for the benchmarks: Hardware elements
// with Property children, Package elements with attributes and Property
// children, Content elements with Instance children and embedded text, laid
// out as the writer lays out its files.
#pragma once

#include <cstdint>
#include <string>

namespace xmlbench {

// About target bytes of XML, the same for every call with the same target.
inline std::string inventoryDocument(size_t target) {
    std::string doc;
    doc.reserve(target + 4096);
    doc += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    doc += "<!DOCTYPE Inventory PUBLIC \"Inventory\" \"http://example.com/inventory.dtd\">\n\n";
    doc +=
        "<Inventory Version=\"9.2\" Audience=\"Machine\" MachineName=\"host-01\" "
        "Type=\"Full\">\n";
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFu;
    };
    for (int i = 0; doc.size() < target; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
            case 0:
                doc +=
                    "\t<Hardware Class=\"CPU\" Name=\"Processor " + n + "\" Evidence=\"OS API\">\n";
                for (int p = 0; p < 4; ++p) {
                    doc += "\t\t<Property Name=\"Feature" + std::to_string(p) + "\" Value=\"" +
                           std::to_string(next()) + " MHz &amp; more\"/>\n";
                }
                doc += "\t</Hardware>\n";
                break;
            case 1:
            case 2:
                doc += "\t<Package Name=\"libexample-" + n + "\" Evidence=\"dpkg\" Version=\"1." +
                       std::to_string(next() % 50) + "." + std::to_string(next() % 9) +
                       "-1\" InstallDate=\"2024-05-0" + std::to_string(1 + i % 9) +
                       "T10:20:30\">\n";
                doc += "\t\t<Property Name=\"Architecture\" Value=\"amd64\"/>\n";
                doc +=
                    "\t\t<Property Name=\"Maintainer\" Value=\"Team &lt;team@example.org&gt;\"/>\n";
                doc += "\t\t<Property Name=\"Description\" Value=\"Example library, part " + n +
                       ", caf\xc3\xa9 edition\"/>\n";
                doc += "\t</Package>\n";
                break;
            default:
                doc += "\t<Content MD5=\"0123456789abcdef0123456789abcdef\" Size=\"" +
                       std::to_string(next() * 7) + "\">\n";
                doc += "\t\t<Instance Path=\"/usr/lib/x86_64-linux-gnu/libexample-" + n +
                       ".so.1\" DateTime=\"2024-05-01T10:20:30\"/>\n";
                doc += "\t\t<Value>line one of the embedded file " + n +
                       "\nline two with &lt;markup&gt; and an ampersand &amp; end</Value>\n";
                doc += "\t</Content>\n";
                break;
        }
    }
    doc += "</Inventory>\n";
    return doc;
}

}  // namespace xmlbench
