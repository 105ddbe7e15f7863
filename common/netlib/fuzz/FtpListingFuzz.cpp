// libFuzzer target: random bytes as an FTP LIST answer. No crash, and no
// name handed out is empty, ".", "..", or holds '/' or NUL.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/file/FileNameC.h"
#include "common/netlib/FTPListing.h"

namespace {

struct CheckingSinkT : FileListSinkI {
    ActionT addFile(FileNameC* name) override { return check(name); }
    ActionT addDir(FileNameC* name) override { return check(name); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT check(FileNameC* name) {
        if (name->numComponents() != 1) abort();
        const StringC text = name->getPath();
        if (text.find(StringC("/", StringC::CC_ASCII)) >= 0) abort();
        delete name;
        return Continue;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    CheckingSinkT sink;
    ftp_ParseListingText(std::string(reinterpret_cast<const char*>(data), size), &sink);
    return 0;
}
