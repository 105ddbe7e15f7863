// Fuzzes the URL truncator: the first two bytes choose the width, the rest
// is the URL. The result fits the width, or is one of the forms that cannot
// be shortened further: the text unchanged, or the protocol-and-host part,
// ".../" and the file name (within the text's length).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sxklib/sxk_URLTruncatorC.h"

namespace {

std::string lastStand(const std::string& in) {
    const size_t sep = in.find("://");
    if (sep == std::string::npos) return std::string();
    const size_t host_end = in.find('/', sep + 3);
    if (host_end == std::string::npos) return std::string();
    // Cut to the text's own length, as every pass of the folder phase is.
    return (in.substr(0, host_end + 1) + ".../" + in.substr(in.rfind('/') + 1)).substr(0, in.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = static_cast<int16_t>(data[0] | (data[1] << 8)) % 3000;
    std::string in(reinterpret_cast<const char*>(data + 2), size - 2);
    in = in.c_str();  // up to the first NUL, as the truncator sees it
    const size_t room = std::max(in.size(), static_cast<size_t>(width > 0 ? width : 0)) + 1;
    std::vector<char> out(room + 16, '\x7f');
    sxk_URLTruncatorC::getInstance()->Truncate(in.c_str(), out.data(), width);
    // Nothing beyond the room the caller promised.
    for (size_t i = room; i < out.size(); ++i) {
        if (out[i] != '\x7f') abort();
    }
    if (std::memchr(out.data(), '\0', room) == nullptr) abort();
    const std::string result(out.data());
    if (width >= 0 && result.size() <= static_cast<size_t>(width)) return 0;
    if (result == in || result == lastStand(in)) return 0;
    abort();
}
