// Fuzzes the kit's two parsers of outside text. The first byte chooses the
// expansion flags, the second the truncation width; the rest is the text.
// ExpandPath runs against a small context environment and variable list;
// Truncate must give at most the width in bytes, terminated inside the
// buffer, and never cut a UTF-8 sequence of a valid UTF-8 input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "sxklib/sxk_FilePathTruncatorC.h"
#include "sxklib/sxk_VariableC.h"
#include "sxklib/sxk_VariableListC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Made once: a context with a few variables, one holding a reference.
sxk_VariableListC& fixture() {
    static sxk_VariableListC* s_list = [] {
        static env_EnvironmentC s_env;
        s_env.SetIfNotFixed(ascii("HOME"), ascii("/home/fuzz"));
        s_env.SetIfNotFixed(ascii("Dir"), ascii("$(HOME)/dir"));
        s_env.SetIfNotFixed(ascii("Empty"), ascii(""));
        SXContextC::Current().SetEnv(s_env);
        auto* list = new sxk_VariableListC();
        list->Add(new sxk_VariableC("PATH", "/bin", true, false));
        list->Add(new sxk_VariableC("Own", "%%$$", false, false));
        list->Add(new sxk_VariableC("Over", "o", true, true));
        return list;
    }();
    return *s_list;
}

// Whether the bytes are well-formed UTF-8 (shortest forms not checked).
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

void expand(const std::string& path, uint8_t flags) {
    const bool slashes = (flags & 1) != 0;
    std::unique_ptr<char[]> out(fixture().ExpandPath(path.c_str(), slashes, nullptr, (flags & 2) != 0));
    check(out != nullptr);
    // Text without '$' and '%' comes out as it went in (with the slashes).
    if (path.find_first_of("$%") == std::string::npos) {
        std::string expected = path;
        for (char& c : expected) {
            if (slashes && c == '\\') c = '/';
        }
        check(expected == out.get());
    }
}

void truncate(const std::string& path, int width) {
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(width) + 1]);
    sxk_FilePathTruncatorC::getInstance()->Truncate(path.c_str(), buffer.get(), width);
    const void* end = memchr(buffer.get(), '\0', static_cast<size_t>(width) + 1);
    check(end != nullptr);
    const std::string result(buffer.get());
    check(result.size() <= static_cast<size_t>(width));
    if (path.size() <= static_cast<size_t>(width)) check(result == path);
    if (validUtf8(path)) check(validUtf8(result));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string path = text.substr(0, text.find('\0'));
    expand(path, data[0]);
    truncate(path, data[1]);
    return 0;
}
