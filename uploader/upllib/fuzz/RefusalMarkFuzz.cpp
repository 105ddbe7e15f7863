// libFuzzer target: any bytes as a copy's refusal mark, read as the upload
// reads it, and as the server's words written into a mark and read back:
// the words come back cut to the mark's size, without line ends at their
// end and with control bytes shown as '?'. Nothing crashes or leaks.
#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/testsupport/FuzzScratch.h"
#include "uploader/upllib/UplRefusedCopy.h"

namespace {

constexpr size_t c_wordsMax = 4096;

void check(bool ok) {
    if (!ok) abort();
}

// The words a mark written with p_Words reads back as.
std::string readBack(const std::string& p_Words) {
    std::string words = p_Words.substr(0, c_wordsMax) + "\n";
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.pop_back();
    for (char& c : words) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return words.empty() ? std::string("the server refused it") : words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_dir = testsupport::fuzzScratchFolder();
    static const int s_folder = open(s_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (size > 3 * c_wordsMax || s_folder < 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string copy = s_dir + "/copy.sxi";

    // The bytes as a mark left on the disk.
    if (!testsupport::writeFuzzFile(UplRefusalMarkName(copy), data, size)) return 0;
    const std::string words = UplRefusalOf(copy);
    check(!words.empty() && words.size() <= c_wordsMax + 1);
    for (char c : words) check(static_cast<unsigned char>(c) >= 0x20);

    // The bytes as the server's words: what is written reads back.
    if (!bytes.empty()) {
        UplNoteRefusal(s_folder, "copy.sxi", bytes);
        check(UplRefusalOf(copy) == readBack(bytes));
    }
    UplNoteRefusal(s_folder, "copy.sxi", "");
    check(UplRefusalOf(copy).empty());
    return 0;
}
