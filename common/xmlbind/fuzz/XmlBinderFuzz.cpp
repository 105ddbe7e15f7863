// Fuzzes the binder and the writer. The first byte chooses the entity mode
// and the size of the pieces the rest is fed in. The document must bind the
// same whole and in pieces, leave no node behind, and when it binds, what
// the writer makes of it must bind again and be written the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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
        check(again.m_written == whole.m_written);
    }
    return 0;
}
