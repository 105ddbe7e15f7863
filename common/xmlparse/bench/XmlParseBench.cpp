// Parse throughput with no-op handlers, against libexpat in the same run:
// a 50 MB inventory-like document fed in 64 KB pieces (and whole), and
// 10,000 documents of 2 KB, each with a parser of its own.
#include <benchmark/benchmark.h>

#include "common/xmlparse/XmlParse.h"
#include "common/xmlparse/bench/BenchDocuments.h"

namespace {

const size_t c_Block = 64 * 1024;

void onStart(void*, const XML_Char*, const XML_Char**) {}
void onEnd(void*, const XML_Char*) {}
void onText(void*, const XML_Char*, int) {}

bool ourParse(const std::string& doc, size_t block) {
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetElementHandler(p, onStart, onEnd);
    XML_SetCharacterDataHandler(p, onText);
    bool ok = true;
    if (block == 0) {
        ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) != 0;
    } else {
        for (size_t i = 0; ok && i < doc.size(); i += block) {
            size_t n = doc.size() - i < block ? doc.size() - i : block;
            ok = XML_Parse(p, doc.data() + i, static_cast<int>(n), 0) != 0;
        }
        ok = ok && XML_Parse(p, nullptr, 0, 1) != 0;
    }
    XML_ParserFree(p);
    return ok;
}

const std::string& bigDocument() {
    static const std::string doc = xmlbench::inventoryDocument(50u << 20);
    return doc;
}

const std::vector<std::string>& smallDocuments() {
    static const std::vector<std::string> docs = xmlbench::smallDocuments(10000, 2048);
    return docs;
}

size_t totalSize(const std::vector<std::string>& docs) {
    size_t n = 0;
    for (const std::string& d : docs) n += d.size();
    return n;
}

template <bool (*Parse)(const std::string&, size_t)>
void bigDocumentRun(benchmark::State& state) {
    const std::string& doc = bigDocument();
    const size_t block = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        if (!Parse(doc, block)) state.SkipWithError("not well-formed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(doc.size()));
}

template <bool (*Parse)(const std::string&, size_t)>
void smallDocumentsRun(benchmark::State& state) {
    const std::vector<std::string>& docs = smallDocuments();
    for (auto _ : state) {
        for (const std::string& d : docs) {
            if (!Parse(d, 0)) state.SkipWithError("not well-formed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(totalSize(docs)));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(docs.size()));
}

}  // namespace

BENCHMARK_TEMPLATE(bigDocumentRun, ourParse)
    ->Name("Inventory50MB/xmlparse")
    ->Arg(c_Block)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(bigDocumentRun, xmlbench::expatParse)
    ->Name("Inventory50MB/libexpat")
    ->Arg(c_Block)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(smallDocumentsRun, ourParse)
    ->Name("Small2KBx10000/xmlparse")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(smallDocumentsRun, xmlbench::expatParse)
    ->Name("Small2KBx10000/libexpat")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
