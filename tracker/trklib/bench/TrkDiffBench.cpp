// The inventory delta: GenerateDiff of this run's document against the
// previous 50 MB inventory file, 1% of whose Package elements changed,
// against libxml2 reading the previous file into a DOM plus a
// std::unordered_map of the MD5 digests of each top-level element's tag
// and attributes (and one of its whole subtree), walked with the current
// tree's digests: the same comparison. The size sweep shows the growth.
#include <libxml/parser.h>
#include <openssl/evp.h>

#include <string>
#include <unordered_map>

#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "tracker/trklib/bench/TrkBenchTrees.h"

namespace {

using namespace trkbench;

// Named by the benchmark process, so the children read the same files.
const std::string c_stem = "/tmp/trkdiff_" + std::to_string(::getpid());

std::string file(const char* name) { return c_stem + name; }

// Tag and attributes, and with deep every descendant's too, as bytes.
void describe(xmlNodePtr n, bool deep, std::string& out) {
    out += reinterpret_cast<const char*>(n->name);
    for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) {
        out += ' ';
        out += reinterpret_cast<const char*>(a->name);
        out += "=\"";
        if (a->children != nullptr && a->children->content != nullptr) {
            out += reinterpret_cast<const char*>(a->children->content);
        }
        out += '"';
    }
    if (!deep) return;
    for (xmlNodePtr c = n->children; c != nullptr; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        out += '<';
        describe(c, true, out);
        out += '>';
    }
}

std::string digest(xmlNodePtr n, bool deep) {
    std::string text;
    describe(n, deep, text);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), md, &size, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(md), size);
}

// Writes the previous inventory once per size (not timed), in a child, so
// the benchmark process does not grow and hand its pages to later children.
void writePrevious(int count) {
    (void)inChild([count](std::vector<double>&) {
        useEnvironment(file(".log"));
        TrkInventoryC* previous = buildOurs(count, 0);
        FileNameC name(u8(file(".prev.sxi")));
        const bool saved = XmlSaveFile(&name, static_cast<TrkXmlDocumentI*>(previous)) == 0;
        previous->Release();
        return saved;
    });
}

int countFor(benchmark::State& state) {
    return static_cast<int>(static_cast<long long>(c_Elements50MB) * state.range(0) / 100);
}

void BM_GenerateDiff(benchmark::State& state) {
    const int count = countFor(state);
    writePrevious(count);
    for (auto _ : state) {
        const StagesT s = inChild([count](std::vector<double>& ms) {
            useEnvironment(file(".log"));
            TrkInventoryC* current = buildOurs(count, 100);
            ClockT clock;
            FileNameC previous(u8(file(".prev.sxi")));
            TrkInventoryC* delta = nullptr;
            const bool ok = current->GenerateDiff(previous, &delta) == 0;
            ms.push_back(clock.lap());
            if (delta != nullptr) delta->Release();
            current->Release();
            return ok;
        });
        report(state, s, {"diff_ms"});
    }
    std::remove(file(".prev.sxi").c_str());
    std::remove(file(".log").c_str());
}

void BM_Libxml2DomAndDigests(benchmark::State& state) {
    const int count = countFor(state);
    writePrevious(count);
    for (auto _ : state) {
        const StagesT s = inChild([count](std::vector<double>& ms) {
            xmlDocPtr current = buildLibxml2(count, 100);
            ClockT clock;
            xmlDocPtr previous = xmlReadFile(file(".prev.sxi").c_str(), nullptr, XML_PARSE_NONET);
            if (previous == nullptr) return false;
            std::unordered_multimap<std::string, xmlNodePtr> flat;
            std::unordered_map<std::string, xmlNodePtr> deep;
            for (xmlNodePtr c = xmlDocGetRootElement(previous)->children; c != nullptr; c = c->next) {
                if (c->type != XML_ELEMENT_NODE) continue;
                flat.emplace(digest(c, false), c);
                deep.emplace(digest(c, true), c);
            }
            size_t changed = 0;
            for (xmlNodePtr c = xmlDocGetRootElement(current)->children; c != nullptr; c = c->next) {
                const auto group = flat.find(digest(c, false));
                if (group == flat.end() || deep.find(digest(c, true)) == deep.end()) ++changed;
                if (group != flat.end()) flat.erase(group);
            }
            benchmark::DoNotOptimize(changed);
            xmlFreeDoc(previous);
            ms.push_back(clock.lap());
            xmlFreeDoc(current);
            return changed > 0;
        });
        report(state, s, {"diff_ms"});
    }
    std::remove(file(".prev.sxi").c_str());
    std::remove(file(".log").c_str());
}

}  // namespace

// The size as a percentage of the 50 MB inventory.
BENCHMARK(BM_GenerateDiff)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Libxml2DomAndDigests)
    ->Arg(10)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

BENCHMARK_MAIN();
