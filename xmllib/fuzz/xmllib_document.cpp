// Bytes loaded as a document by the validating parser, then every recorded
// allocation released. The first byte chooses whether messages are formed
// for an interaction manager.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "xmllib/Document.h"
#include "xmllib/Parser.h"
#include "xmllib/xml_MemoryAllocatorC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Parser::initClass();
        Document::initClass();
        return true;
    }();
    (void)ready;
    xml_RecordAllocations(1);
    int manager = 0;
    const bool withManager = size > 0 && (data[0] & 1) != 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Document* d = new Document();
    d->load(in, withManager ? reinterpret_cast<ngi_InteractionManagerI*>(&manager) : nullptr);
    xml_DeleteAllMemory();
    return 0;
}
