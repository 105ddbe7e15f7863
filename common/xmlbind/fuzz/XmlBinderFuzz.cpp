// Fuzzes the binder and the writer. The first byte chooses the entity mode
// and the size of the pieces the rest is fed in. The document must bind the
// same whole and in pieces, leave no node behind, and when it binds, what
// the writer makes of it must bind again and be written the same, but for
// the order of attributes: they come out in their table's bucket order,
// and two of one bucket trade places each time they are bound again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "common/xmlbind/XmlBinderC.h"
#include "common/xmlbind/tests/XmlBindTestHandlers.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

struct BindResultT {
    ErrorT m_result;
    std::string m_written;
};

BindResultT bindAndWrite(const char* data, size_t size, bool expand, size_t piece) {
    xmltest::LibraryHandlerC handler;
    XmlBinderC binder(&handler, expand, "");
    ErrorT err = 0;
    for (size_t at = 0; at < size && err == 0; at += piece) {
        err = binder.parseText(data + at, piece < size - at ? piece : size - at, false);
    }
    if (err == 0) {
        err = binder.parseText(data, 0, true);
    }
    BindResultT r = {err, ""};
    if (err == 0) {
        XmlDocumentI* doc = binder.document();
        if (doc != nullptr) {
            xmltest::StringWriterC out;
            r.m_result = out.saveObject(doc);
            r.m_written = out.m_text;
            delete doc;
        }
    }
    return r;
}

// The writer's text with each start tag's attributes in sorted order. The
// writer escapes '<' in text and '"' in values, so a tag and its values
// are found by those alone.
std::string sortedAttributes(const std::string& xml) {
    std::string out;
    size_t at = 0;
    while (at < xml.size()) {
        const char c = xml[at];
        out += c;
        ++at;
        if (c != '<' || at >= xml.size() || xml[at] == '/' || xml[at] == '?' || xml[at] == '!') continue;
        const size_t name = xml.find_first_of(" />", at);
        if (name == std::string::npos) break;
        out.append(xml, at, name - at);
        at = name;
        std::vector<std::string> attrs;
        while (at < xml.size() && xml[at] == ' ') {
            const size_t open = xml.find('"', at);
            const size_t close = open == std::string::npos ? open : xml.find('"', open + 1);
            if (close == std::string::npos) break;
            attrs.push_back(xml.substr(at, close + 1 - at));
            at = close + 1;
        }
        std::sort(attrs.begin(), attrs.end());
        for (const std::string& a : attrs) out += a;
    }
    if (at < xml.size()) out.append(xml, at, std::string::npos);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool expand = (data[0] & 1) == 0;
    const size_t piece = 1 + (data[0] >> 1);
    const char* doc = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    const int before = xmltest::liveNodes();

    const BindResultT whole = bindAndWrite(doc, n, expand, n > 0 ? n : 1);
    const BindResultT split = bindAndWrite(doc, n, expand, piece);
    check(whole.m_result == split.m_result);
    check(whole.m_written == split.m_written);
    check(xmltest::liveNodes() == before);

    if (whole.m_result == 0 && !whole.m_written.empty() && expand) {
        const BindResultT again =
            bindAndWrite(whole.m_written.data(), whole.m_written.size(), true, 1024);
        check(again.m_result == 0);
        check(sortedAttributes(again.m_written) == sortedAttributes(whole.m_written));
    }
    return 0;
}
