// libFuzzer target: scans arbitrary text as a WebDAV multistatus listing and
// checks what the upload engine relies on: every member passed on is one
// name of the collection (no "/", not empty, not "." or ".."), and a scan
// never reads outside the text or stalls.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/file/FileNameC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/string/api/Sys8C.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

struct CheckSink : FileListSinkI {
    ActionT addFile(FileNameC* n) override { return take(n); }
    ActionT addDir(FileNameC* n) override { return take(n); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT take(FileNameC* n) {
        const std::string name = static_cast<const char*>(Sys8C(n->getPath()));
        delete n;
        check(!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos);
        return ++count < 10000 ? Continue : Abort;
    }
    size_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckSink sink;
    HTTPDirC::ParseListingText(text, &sink);
    return 0;
}
