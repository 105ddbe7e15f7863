// Fuzzes the reading of a stored inventory: any bytes bound with the
// inventory's document-type handler, whole and then written again. Nothing
// may crash, and every element made must be freed with the document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/comlib/ComServerCounterC.h"
#include "common/xmlbind/XmlBinderC.h"
#include "common/xmlbind/tests/XmlBindTestUtil.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkInventoryDocTypeHandlerC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const long before = ComServerCounterC::GetCount();
    {
        TrkInventoryDocTypeHandlerC handler;
        XmlBinderC binder(&handler, true, "");
        ErrorT err = binder.parseText(reinterpret_cast<const char*>(data), size, false);
        if (err == 0) err = binder.parseText(reinterpret_cast<const char*>(data), 0, true);
        XmlDocumentI* doc = err == 0 ? binder.document() : nullptr;
        if (doc != nullptr) {
            TrkInventoryC* inv = nullptr;
            if (static_cast<TrkXmlDocumentI*>(doc)->GetInventory(&inv) != 0) abort();
            // Read back, the top-level elements live only in the two tables.
            if (inv->numChildren() != 0) abort();
            if (inv->m_InventoryHash.size() != inv->m_InventoryDiffHash.size()) abort();
            xmltest::StringWriterC out;
            out.saveObject(doc);
            inv->Release();
        }
    }
    if (ComServerCounterC::GetCount() != before) abort();
    return 0;
}
