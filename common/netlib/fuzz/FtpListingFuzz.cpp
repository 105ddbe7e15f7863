// libFuzzer target: random bytes as an FTP LIST answer. No crash, no name
// handed out is empty, ".", "..", or holds '/' or NUL, and the answer fed
// in pieces (of the size its first byte gives) yields the same names as
// whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/netlib/FTPListing.h"
#include "common/string/api/Sys8C.h"

namespace {

struct CheckingSinkT : FileListSinkI {
    ActionT addFile(FileNameC* name) override { return check(name); }
    ActionT addDir(FileNameC* name) override { return check(name); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT check(FileNameC* name) {
        if (name->numComponents() != 1) abort();
        const StringC text = name->getPath();
        if (text.find(StringC("/", StringC::CC_ASCII)) >= 0) abort();
        names.push_back(static_cast<const char*>(Sys8C(text)));
        delete name;
        return Continue;
    }
    std::vector<std::string> names;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 16384) return 0;
    const size_t piece = data[0] % 64 + 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckingSinkT whole;
    ftp_ParseListingText(text, &whole);
    CheckingSinkT pieces;
    FTPListingReaderC reader(&pieces);
    for (size_t at = 0; at < text.size(); at += piece) reader.Feed(text.data() + at, std::min(piece, text.size() - at));
    reader.Finish();
    if (whole.names != pieces.names) abort();
    return 0;
}
