// libFuzzer target: arbitrary challenge texts into sxkAuthoriserC::StripDomain.
// The result is the host and port text, or a realm taken from the input
// followed by " @ " and the host and port text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sxklib/kit/sxkAuthoriserC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    // An exact copy with its terminator, so that a read past it is seen.
    std::vector<char> challenge(data, data + size);
    challenge.push_back('\0');
    const ngi_OutputStringC out = sxkAuthoriserC::StripDomain("h:80", challenge.data());
    const std::string text = out.GetText() != nullptr ? out.GetText() : "";
    if (text == "h:80") return 0;
    const std::string tail = " @ h:80";
    check(text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0);
    const std::string realm = text.substr(0, text.size() - tail.size());
    check(realm.find('"') == std::string::npos);
    check(std::strstr(challenge.data(), realm.c_str()) != nullptr);
    return 0;
}
