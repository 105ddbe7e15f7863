// libFuzzer target: scans arbitrary text as a WebDAV multistatus listing and
// checks what the upload engine relies on: every member passed on is one
// name of the collection (no "/", not empty, not "." or "..", no NUL or
// other control character), a scan never reads outside the text or
// stalls, and the text fed in pieces
// (of the size its first byte gives) yields the same members as whole.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/netlib/DavListingC.h"
#include "common/netlib/DavResourceType.h"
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
        for (char c : name) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        names.push_back(name);
        return names.size() < 10000 ? Continue : Abort;
    }
    std::vector<std::string> names;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] % 64 + 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The resource-type reader ends on any text.
    (void)DavNamesCollection(text);
    CheckSink whole;
    HTTPDirC::ParseListingText(text, &whole);
    CheckSink pieces;
    DavListingC listing(&pieces, 0);
    for (size_t at = 0; at < text.size(); at += piece) listing.Feed(text.data() + at, std::min(piece, text.size() - at));
    listing.Finish();
    check(whole.names == pieces.names);
    return 0;
}
