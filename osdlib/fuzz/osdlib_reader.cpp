// Bytes as a description file through the reader: every node walked and
// every getter called (the dump), then SaveToFile and a second read, which
// must give the same dump (for input without NUL bytes, which the saved
// text stops at). No input may end the process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/testsupport/FuzzScratch.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"
#include "osdlib/osd_Dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size) {
    static osd_DocumentFactoryC* reader = new osd_DocumentFactoryC();
    const std::string input = testsupport::fuzzScratchFolder() + "/in.osd";
    const std::string saved = testsupport::fuzzScratchFolder() + "/saved.osd";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(p_Data), static_cast<std::streamsize>(p_Size));
    }
    osd_DocumentI* document = reader->CreateDocumentFromFile(input.c_str(), nullptr);
    if (document == nullptr) {
        return 0;
    }
    const std::string dump = osd_DumpDocument(*document);
    const bool hasNul = std::memchr(p_Data, 0, p_Size) != nullptr;
    if (document->SaveToFile(saved.c_str()) != OSD_DOC_PERSIST_SUCCESS) {
        abort();
    }
    reader->DestroyDocument(document);
    osd_DocumentI* again = reader->CreateDocumentFromFile(saved.c_str(), nullptr);
    if (!hasNul && (again == nullptr || osd_DumpDocument(*again) != dump)) {
        abort();
    }
    reader->DestroyDocument(again);
    return 0;
}
