// libFuzzer target: any bytes as a package database file, looked up by a
// few paths (one taken from the input). A lookup answers a record, not
// found or a failure; nothing is read past the file and nothing leaks.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Packaging/pkglib/PackageDbC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "common/error/api/ErrBufI.h"
#include "common/testsupport/FuzzScratch.h"

namespace {

std::string scratchFile() { return testsupport::fuzzScratchFolder() + "/packagedb.cdb"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_path = scratchFile();
    if (s_path.empty() || size > 1024 * 1024) return 0;
    const int fd = open(s_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (!written) return 0;

    PackageDbC db(StringC(s_path.c_str(), StringC::CC_UTF8));
    const std::string tail(reinterpret_cast<const char*>(data) + (size > 16 ? size - 16 : 0),
                           size > 16 ? 16 : size);
    for (const std::string& key : {std::string("/bin/bash"), std::string(), tail}) {
        PackageInfoC* package = nullptr;
        (void)db.packageFromPath(StringC(key.data(), key.size(), StringC::CC_UTF8), &package);
        delete package;
    }
    getErrBuf(2)->reset();
    return 0;
}
