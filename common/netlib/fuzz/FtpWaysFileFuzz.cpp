// libFuzzer target: any bytes as the file of FTP folders that take copies
// only under their final names. In a file of the earlier form (without the
// version line) every line of a location's size is a final-name folder; a
// folder noted then is written to the file, and the file read again in a
// new run gives the same folders. Nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/netlib/FTPUploadWay.h"
#include "common/testsupport/FuzzScratch.h"

namespace {

constexpr size_t c_lineMax = 4096;

void check(bool ok) {
    if (!ok) abort();
}

std::vector<std::string> linesOf(const std::string& p_Text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < p_Text.size()) {
        size_t end = p_Text.find('\n', at);
        if (end == std::string::npos) end = p_Text.size();
        lines.push_back(p_Text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_file = testsupport::fuzzScratchFolder() + "/ftp-final-name-folders";
    if (size > 64 * 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!testsupport::writeFuzzFile(s_file, data, size)) return 0;

    ftp_ForgetUploadWays();
    ftp_KeepUploadWaysIn(s_file);
    // The version line's lines say each folder's own way.
    const std::string header = "# FTP upload ways 2";
    const bool versioned = text.compare(0, header.size(), header) == 0 &&
                           (text.size() == header.size() || text[header.size()] == '\n');
    const std::vector<std::string> lines = versioned ? std::vector<std::string>() : linesOf(text);
    for (const std::string& l : lines) {
        if (!l.empty() && l.size() <= c_lineMax) check(ftp_UploadWay(l) == FtpWayFinal);
    }
    // A folder noted now: written with the others, and read back by the
    // next run.
    const std::string added = "ftp://fuzz@127.0.0.1/" + std::to_string(size);
    ftp_NoteUploadWay(added, FtpWayFinal, "fuzzing");
    ftp_ForgetUploadWays();
    ftp_KeepUploadWaysIn(s_file);
    check(ftp_UploadWay(added) == FtpWayFinal);
    for (const std::string& l : lines) {
        if (!l.empty() && l.size() <= c_lineMax) check(ftp_UploadWay(l) == FtpWayFinal);
    }
    ftp_ForgetUploadWays();
    return 0;
}
