#include "common/xmlparse/bench/BenchDocuments.h"

#include <string>

namespace xmlbench {

namespace {

std::string package(size_t n) {
    const std::string id = std::to_string(n);
    std::string p = "  <Package Name=\"package-" + id + "\" Version=\"1." + std::to_string(n % 97) +
                    "." + std::to_string(n % 13) + "-" + id + "\" InstallDate=\"20240" +
                    std::to_string(1 + n % 9) + "15T101500Z\" Evidence=\"DPKG\">\n";
    p += "    <Property Name=\"Architecture\" Value=\"amd64\"/>\n";
    p += "    <Property Name=\"Maintainer\" Value=\"Packager &lt;pkg@example.org&gt;\"/>\n";
    p += "    <Property Name=\"InstalledSize\" Value=\"" + std::to_string(n * 37 % 100000) +
         "\"/>\n";
    p += "    <Property Name=\"Description\">Tools &amp; libraries for package " + id +
         ", with documentation and examples.</Property>\n";
    p += "  </Package>\n";
    return p;
}

std::string withRoot(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Inventory PUBLIC \"Inventory\" "
           "\"inventory.dtd\">\n\n<Inventory Version=\"8.0\" Type=\"Full\" Machine=\"host\">\n" +
           body + "</Inventory>\n";
}

}  // namespace

std::string inventoryDocument(size_t size) {
    std::string body;
    body.reserve(size + 1024);
    for (size_t n = 0; body.size() < size; n++) body += package(n);
    return withRoot(body);
}

std::vector<std::string> smallDocuments(size_t count, size_t size) {
    std::vector<std::string> docs;
    docs.reserve(count);
    for (size_t i = 0; i < count; i++) {
        std::string body;
        for (size_t n = i; body.size() + 200 < size; n++) body += package(n);
        docs.push_back(withRoot(body));
    }
    return docs;
}

}  // namespace xmlbench
