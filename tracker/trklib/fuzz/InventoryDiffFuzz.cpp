// Fuzzes the delta: any bytes as the previous inventory file, compared with
// a fixed current document. Nothing may crash or leak, and after a failure
// the current document must be whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/comlib/ComServerCounterC.h"
#include "common/file/FileNameC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkTrackC.h"

namespace {

// Writes the input to a temporary file and has GenerateDiff compare it with a document built
// afresh for each input. The document's fingerprints are taken before the call, so a failed call
// can be checked for changes left behind. The file is unlinked and the document released before
// the live object count is compared.
StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Package a, b (with a Property) and Hardware x0, in this order.
TrkInventoryC* currentDocument() {
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    for (const char* name : {"a", "b"}) {
        TrkInventoryEntityC* p = TrkTrackC::AddPackage(doc, ascii(name), ascii("RPM"));
        // Only b gets a child, so the document holds both a package with a Property and one
        // without.
        if (name[0] == 'b') TrkTrackC::AddProperty(p, ascii("Architecture"), ascii("x86_64"), StringC(), 0);
        p->Release();
    }
    TrkInventoryC::AddClass(doc, ascii("X"), ascii("x0"), ascii("E"))->Release();
    return doc;
}

// Joins the deep MD5 of each top-level element in document order, so an element that is changed,
// missing or moved alters the text.
std::string fingerprints(TrkInventoryC* doc) {
    std::string out;
    for (size_t i = 0; i < doc->numChildren(); ++i) {
        StringC deep;
        TrkInventoryEntityC::FromNode(doc->getChild(i))->CalculateMD5(&deep, true);
        const char* bytes = deep.sys8();
        out += bytes;
        // The bytes are borrowed from the string and must be copied into out before they are given
        // back.
        deep.sys8Release(bytes);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static env_EnvironmentC env;
    static bool bound = false;
    if (!bound) {
        SXContextC::Current().SetEnv(env);
        bound = true;
    }
    char path[] = "/tmp/inventory_diff_fuzz_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) abort();
    // Empty input skips the write and leaves an empty file as the previous inventory.
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) abort();
    close(fd);
    const long before = ComServerCounterC::GetCount();
    {
        TrkInventoryC* doc = currentDocument();
        const std::string whole = fingerprints(doc);
        FileNameC previous(StringC(path, StringC::CC_SYS8));
        TrkInventoryC* delta = nullptr;
        const ErrorT err = doc->GenerateDiff(previous, &delta);
        if (err != 0) {
            if (delta != nullptr || fingerprints(doc) != whole) abort();
        } else {
            // Whatever the previous file held, a successful delta must have three top-level
            // elements, as many as the current document: a, b and x0.
            if (delta == nullptr || delta->numChildren() != 3) abort();
            delta->Release();
        }
        doc->Release();
    }
    unlink(path);
    if (ComServerCounterC::GetCount() != before) abort();
    return 0;
}
