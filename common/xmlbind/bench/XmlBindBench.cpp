// The wrapper, the binder and the writer side by side with libxml2 on a
// 50 MB inventory-like document (XMLBIND_BENCH_MB megabytes when set):
// parsing with StringC callbacks and binding into a tree against
// xmlReadMemory building a DOM; writing the tree with XmlSaveFile against
// xmlTextWriter with indentation, both into /tmp. Trees are made of the
// library's node classes and of an application's own (attributes kept in
// order, children in an intrusive list, as the tracker keeps its elements).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindFile.h"
#include "common/xmlbind/XmlBinderC.h"
#include "common/xmlbind/XmlChildAndAttrsC.h"
#include "common/xmlbind/XmlChildAndTextC.h"
#include "common/xmlbind/XmlDocTypeHandlerI.h"
#include "common/xmlbind/XmlDocumentC.h"
#include "common/xmlbind/XmlOutputStreamI.h"
#include "common/xmlbind/XmlParentAndAttrsC.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "common/xmlbind/bench/InventoryDocument.h"
#include "common/xmlparse/wrapper/XmlParserC.h"

namespace {

StringC text(const std::string& s) { return StringC(s.data(), s.size(), StringC::CC_UTF8); }

size_t documentBytes() {
    const char* mb = getenv("XMLBIND_BENCH_MB");
    const long n = mb != nullptr ? atol(mb) : 50;
    return static_cast<size_t>(n > 0 ? n : 50) << 20;
}

const std::string& document() {
    static const std::string doc = xmlbench::inventoryDocument(documentBytes());
    return doc;
}

// The document as a file, removed at exit.
struct InputFileT {
    InputFileT() : m_path("/tmp/xmlbind_bench_in_" + std::to_string(getpid()) + ".xml") {
        FILE* fp = fopen(m_path.c_str(), "w");
        if (fp == nullptr ||
            fwrite(document().data(), 1, document().size(), fp) != document().size()) {
            fprintf(stderr, "cannot write %s\n", m_path.c_str());
        }
        if (fp != nullptr) {
            fclose(fp);
        }
    }
    ~InputFileT() { unlink(m_path.c_str()); }
    std::string m_path;
};

const std::string& inputFile() {
    static const InputFileT file;
    return file.m_path;
}

std::string outputFile(const char* what) {
    return "/tmp/xmlbind_bench_" + std::string(what) + "_" + std::to_string(getpid()) + ".xml";
}

// ---- Our side: node classes and their handler -----------------------------

template <class BaseT>
class TaggedC : public BaseT {
public:
    explicit TaggedC(StringC tag) : m_tag(tag) {}
    StringC getTag() override { return m_tag; }

private:
    StringC m_tag;
};

// The document type identifiers of the generated document.
template <class BaseT>
class InventoryIdsM : public BaseT {
public:
    using BaseT::BaseT;
    StringC getPublicId() override { return text("Inventory"); }
    StringC getSystemId() override { return text("http://example.com/inventory.dtd"); }
};

// A handler making documents of class DocT; the subclass makes the nodes.
template <class DocT>
class InventoryTypeM : public XmlDocTypeHandlerI {
public:
    StringC getPublicId() override { return text("Inventory"); }
    StringC expandEntity(StringC) override { return StringC(); }
    ErrorT newDocument(StringC tag, XmlDocumentI** doc) override {
        *doc = new DocT(tag);
        return 0;
    }
    using XmlDocTypeHandlerI::newDocument;
    using XmlDocTypeHandlerI::newNode;
};

typedef InventoryIdsM<TaggedC<XmlDocumentC>> InventoryDocC;

class InventoryHandlerC : public InventoryTypeM<InventoryDocC> {
public:
    ErrorT newNode(XmlNodeI*, StringC tag, XmlNodeI** node) override {
        const UCS4T first = tag[0];
        if (first == 'V') {
            *node = new TaggedC<XmlChildAndTextC>(tag);
        } else if (first == 'P' && tag.length() == 8) {  // Property
            *node = new TaggedC<XmlChildAndAttrsC>(tag);
        } else if (first == 'I') {
            *node = new TaggedC<XmlChildAndAttrsC>(tag);
        } else {
            *node = new TaggedC<XmlParentAndAttrsC>(tag);
        }
        return 0;
    }
    using XmlDocTypeHandlerI::newNode;
};

// An application's own node class, shaped as the tracker's elements are:
// made with all their attributes at once, which keep their order, and the
// children in an intrusive list.
class LeanNodeC : public XmlNodeI {
public:
    LeanNodeC(StringC tag, const StringC* names, const StringC* values, int count) : m_tag(tag) {
        m_attrs.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            m_attrs.emplace_back(names[i], values[i]);
        }
    }
    ~LeanNodeC() override {
        for (LeanNodeC* c = m_first; c != nullptr;) {
            LeanNodeC* next = c->m_next;
            delete c;
            c = next;
        }
    }
    StringC getTag() override { return m_tag; }
    ErrorT setAttr(StringC name, StringC value) override {
        m_attrs.emplace_back(name, value);
        return 0;
    }
    // Every node of this document is a LeanNodeC.
    ErrorT addChild(XmlNodeI* child) override {
        LeanNodeC* c = static_cast<LeanNodeC*>(child);
        (m_last != nullptr ? m_last->m_next : m_first) = c;
        m_last = c;
        return 0;
    }
    ErrorT addText(StringC more) override {
        m_text += more;
        return 0;
    }
    ErrorT addEntityRef(StringC) override { return 0; }
    ErrorT saveTo(XmlOutputStreamI* out) override {
        for (const auto& a : m_attrs) {
            out->saveAttr(a.first, a.second);
        }
        if (!m_text.isEmpty() && m_first == nullptr) {
            out->saveText(m_text);
        }
        for (LeanNodeC* c = m_first; c != nullptr; c = c->m_next) {
            out->saveObject(c);
        }
        return 0;
    }

private:
    StringC m_tag;
    StringC m_text;
    std::vector<std::pair<StringC, StringC>> m_attrs;
    LeanNodeC* m_first = nullptr;
    LeanNodeC* m_last = nullptr;
    LeanNodeC* m_next = nullptr;
};

class LeanDocBaseC : public XmlDocumentI {
public:
    LeanDocBaseC(StringC tag, const StringC* names, const StringC* values, int count)
        : m_root(tag, names, values, count) {}
    explicit LeanDocBaseC(StringC tag) : m_root(tag, nullptr, nullptr, 0) {}
    XmlNodeI* getNode() override { return &m_root; }

private:
    LeanNodeC m_root;
};

class LeanHandlerC : public InventoryTypeM<InventoryIdsM<LeanDocBaseC>> {
public:
    using InventoryTypeM<InventoryIdsM<LeanDocBaseC>>::newDocument;
    ErrorT newDocument(StringC tag, const StringC* names, const StringC* values, int count,
                       XmlDocumentI** doc) override {
        *doc = new InventoryIdsM<LeanDocBaseC>(tag, names, values, count);
        return 0;
    }
    ErrorT newNode(XmlNodeI*, StringC tag, const StringC* names, const StringC* values, int count,
                   XmlNodeI** node) override {
        *node = new LeanNodeC(tag, names, values, count);
        return 0;
    }
};

template <class HandlerT>
XmlDocumentI* bindTree() {
    HandlerT handler;
    const FileNameC file(text(inputFile()));
    XmlDocumentI* doc = nullptr;
    const ErrorT err = XmlBindFile(&file, &handler, true, &doc, nullptr, nullptr);
    if (err != 0) {
        fprintf(stderr, "XmlBindFile failed: %lx\n", static_cast<long>(err));
    }
    return doc;
}

// An application parser that looks at what it is given, as readers do.
class CountingParserC : public XmlParserC {
public:
    CountingParserC() : XmlParserC(StringC()) {}
    void StartElement(StringC name, StringC*, StringC* values, int count) override {
        m_elements += name.length() > 0;
        for (int i = 0; i < count; ++i) {
            m_attrChars += values[i].isEmpty() ? 0 : 1;
        }
    }
    void EndElement(StringC) override {}
    void CharacterData(StringC s) override { m_text += s.isEmpty() ? 0 : 1; }

    long m_elements = 0;
    long m_attrChars = 0;
    long m_text = 0;
};

void BM_XmlParserC_StringCallbacks(benchmark::State& state) {
    const std::string& doc = document();
    const size_t chunk = state.range(0) > 0 ? static_cast<size_t>(state.range(0)) : doc.size();
    for (auto _ : state) {
        CountingParserC parser;
        bool ok = true;
        for (size_t at = 0; at < doc.size() && ok; at += chunk) {
            const size_t n = std::min(chunk, doc.size() - at);
            ok = parser.Parse(doc.data() + at, static_cast<int>(n), 0);
        }
        if (!ok || !parser.Parse(doc.data(), 0, 1)) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(parser.m_elements);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

template <class HandlerT>
void BM_XmlBindFile(benchmark::State& state) {
    inputFile();
    for (auto _ : state) {
        XmlDocumentI* doc = bindTree<HandlerT>();
        if (doc == nullptr) {
            state.SkipWithError("bind failed");
            break;
        }
        delete doc;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

// The binder fed the document from memory in one piece, as libxml2 is.
template <class HandlerT>
void BM_XmlBinder_Memory(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        HandlerT handler;
        XmlBinderC binder(&handler, true, "");
        const size_t chunk = state.range(0) > 0 ? static_cast<size_t>(state.range(0)) : doc.size();
        ErrorT err = 0;
        for (size_t at = 0; at < doc.size() && err == 0; at += chunk) {
            err = binder.parseText(doc.data() + at, std::min(chunk, doc.size() - at), false);
        }
        if (err != 0 || binder.parseText(doc.data(), 0, true) != 0) {
            state.SkipWithError("bind failed");
            break;
        }
        delete binder.document();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

template <class HandlerT>
void BM_XmlSaveFile(benchmark::State& state) {
    XmlDocumentI* doc = bindTree<HandlerT>();
    const std::string out = outputFile("ours");
    const FileNameC file(text(out));
    for (auto _ : state) {
        if (XmlSaveFile(&file, doc) != 0) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
    delete doc;
    unlink(out.c_str());
}

// ---- libxml2 --------------------------------------------------------------

xmlDocPtr readLibxml2() {
    const std::string& doc = document();
    return xmlReadMemory(doc.data(), static_cast<int>(doc.size()), nullptr, nullptr,
                         XML_PARSE_HUGE);
}

void BM_Libxml2_ReadMemory_DOM(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        xmlDocPtr tree = readLibxml2();
        if (tree == nullptr) {
            state.SkipWithError("libxml2 parse failed");
            break;
        }
        xmlFreeDoc(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

// Writes node and its descendants through the writer: attributes, text and
// child elements, as the tree holds them.
void writeElement(xmlTextWriterPtr w, xmlNodePtr node) {
    xmlTextWriterStartElement(w, node->name);
    for (xmlAttrPtr a = node->properties; a != nullptr; a = a->next) {
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        xmlTextWriterWriteAttribute(w, a->name, value);
        xmlFree(value);
    }
    for (xmlNodePtr c = node->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            writeElement(w, c);
        } else if (c->type == XML_TEXT_NODE && !xmlIsBlankNode(c)) {
            xmlTextWriterWriteString(w, c->content);
        }
    }
    xmlTextWriterEndElement(w);
}

void BM_Libxml2_TextWriter(benchmark::State& state) {
    xmlDocPtr tree = readLibxml2();
    const std::string out = outputFile("libxml2");
    for (auto _ : state) {
        xmlTextWriterPtr w = xmlNewTextWriterFilename(out.c_str(), 0);
        if (w == nullptr) {
            state.SkipWithError("libxml2 writer failed");
            break;
        }
        xmlTextWriterSetIndent(w, 1);
        xmlTextWriterSetIndentString(w, BAD_CAST "\t");
        xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
        xmlTextWriterWriteDTD(w, BAD_CAST "Inventory", BAD_CAST "Inventory",
                              BAD_CAST "http://example.com/inventory.dtd", nullptr);
        writeElement(w, xmlDocGetRootElement(tree));
        xmlTextWriterEndDocument(w);
        xmlFreeTextWriter(w);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
    xmlFreeDoc(tree);
    unlink(out.c_str());
}

}  // namespace

// Whole, and in the reader's 4096-byte and the binder's 1024-byte blocks.
BENCHMARK(BM_XmlParserC_StringCallbacks)
    ->Arg(0)
    ->Arg(4096)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Libxml2_ReadMemory_DOM)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The library's node classes, and an application's own.
BENCHMARK(BM_XmlBindFile<InventoryHandlerC>)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_XmlBindFile<LeanHandlerC>)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_XmlBinder_Memory<InventoryHandlerC>)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_XmlBinder_Memory<LeanHandlerC>)
    ->Arg(0)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_XmlSaveFile<InventoryHandlerC>)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_XmlSaveFile<LeanHandlerC>)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Libxml2_TextWriter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
