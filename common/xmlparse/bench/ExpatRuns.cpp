// The libexpat side of the benchmarks.
#include <expat.h>

#include "common/xmlparse/bench/BenchDocuments.h"

namespace xmlbench {

namespace {

void onStart(void*, const XML_Char*, const XML_Char**) {}
void onEnd(void*, const XML_Char*) {}
void onText(void*, const XML_Char*, int) {}

}  // namespace

bool expatParse(const std::string& doc, size_t block) {
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetElementHandler(p, onStart, onEnd);
    XML_SetCharacterDataHandler(p, onText);
    bool ok = true;
    if (block == 0) {
        ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
    } else {
        for (size_t i = 0; ok && i < doc.size(); i += block) {
            size_t n = doc.size() - i < block ? doc.size() - i : block;
            ok = XML_Parse(p, doc.data() + i, static_cast<int>(n), 0) == XML_STATUS_OK;
        }
        ok = ok && XML_Parse(p, nullptr, 0, 1) == XML_STATUS_OK;
    }
    XML_ParserFree(p);
    return ok;
}

}  // namespace xmlbench
