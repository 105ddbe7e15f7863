// Fuzzes the reading of a stored inventory: any bytes bound with the
// inventory's document-type handler, whole and then written again. Nothing
// may crash, and every element made must be freed with the document. The
// handler makes its elements from the parser's bytes; a subclass of it gets
// them as strings, and both reads must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/comlib/ComServerCounterC.h"
#include "common/xmlbind/XmlBinderC.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "common/xmlbind/tests/XmlBindTestUtil.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkInventoryDocTypeHandlerC.h"

namespace {

// A handler of its own kind: the binder hands it strings.
class StringsHandlerC : public TrkInventoryDocTypeHandlerC {};

std::string text(const StringC& s) {
    const xmlbytes::Utf8ViewT v(s);
    return std::string(v.chars(), v.size());
}

// The read's result: its code, the keys of both tables in bucket order and
// the document written again.
std::string readBack(const uint8_t* data, size_t size, TrkInventoryDocTypeHandlerC& handler) {
    XmlBinderC binder(&handler, true, "");
    ErrorT err = binder.parseText(reinterpret_cast<const char*>(data), size, false);
    if (err == 0) err = binder.parseText(reinterpret_cast<const char*>(data), 0, true);
    std::string result = std::to_string(err) + ";";
    XmlDocumentI* doc = err == 0 ? binder.document() : nullptr;
    if (doc == nullptr) return result;
    TrkInventoryC* inv = nullptr;
    if (static_cast<TrkXmlDocumentI*>(doc)->GetInventory(&inv) != 0) abort();
    // Read back, the top-level elements live only in the two tables.
    if (inv->numChildren() != 0) abort();
    if (inv->m_InventoryHash.size() != inv->m_InventoryDiffHash.size()) abort();
    for (TrkInventoryHashTableC* table : {&inv->m_InventoryHash, &inv->m_InventoryDiffHash}) {
        TrkInventoryHashIteratorC all(table, 1);
        for (TrkInventoryHashElemC* h = all.current(); h != nullptr; h = all.next()) {
            result += text(h->GetKey()) + ";";
        }
    }
    xmltest::StringWriterC out;
    out.saveObject(doc);
    out.finish();
    result += out.m_text;
    inv->Release();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const long before = ComServerCounterC::GetCount();
    {
        TrkInventoryDocTypeHandlerC handler;
        StringsHandlerC strings;
        if (readBack(data, size, handler) != readBack(data, size, strings)) abort();
    }
    if (ComServerCounterC::GetCount() != before) abort();
    return 0;
}
