// Fuzzes file-name parsing and wildcard matching. The input is a name text,
// a NUL byte and a pattern. Checks the normal form and the relations between
// the queries, and compares the linear matcher with the documented walk
// where that walk stays affordable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/file/FileNameC.h"
#include "common/file/tests/WildcardReference.h"
#include "common/string/api/StringArrayC.h"

namespace {

std::string bytes(const StringC& s) {
    const UTF8T* p = s.utf8();
    std::string out(reinterpret_cast<const char*>(p), s.utf8Bytes());
    s.utf8Release(p);
    return out;
}

void check(bool ok) {
    if (!ok) abort();
}

void checkName(const std::string& text) {
    FileNameC name(StringC(text.data(), text.size(), StringC::CC_UTF8));
    const std::string path = bytes(name.Path());
    check(path.empty() || (path.front() != '/' && path.back() != '/'));
    check(path.find("//") == std::string::npos);
    const std::string full = bytes(name.getPath());
    check(full == (name.isAbsolute() ? "/" + path : path));

    FileNameC again(name.getPath());
    check(bytes(again.getPath()) == full && again.isAbsolute() == name.isAbsolute());

    const ssize_t n = name.numComponents();
    if (n > 0) {
        std::unique_ptr<StringArrayC> parts(name.getComponents(0, -1));
        check(parts && static_cast<ssize_t>(parts->size()) == n);
        check(bytes(name.getComponent(n - 1)) == bytes(name.getBase(StringC())));
        FileNameC parent = name.getParent();
        check(parent.isAbsolute() == name.isAbsolute() && parent.numComponents() == n - 1);
        check(name.isBaseDir(&parent));
        std::unique_ptr<FileNameC> rel(name.makeRelativeTo(&parent));
        if (n > 1 || !name.isAbsolute()) {
            check(bytes(rel->getPath()) == bytes(name.getComponent(n - 1)));
        }
        const std::string ext = bytes(name.getExtension('.'));
        check(ext.find('/') == std::string::npos);
    }
    FileNameC canonical = name.getCanonical();
    check(canonical.isAbsolute() == name.isAbsolute());
    check(name.compareTo(&again) == 0);
}

size_t stars(const std::string& p) {
    size_t n = 0;
    for (char c : p) n += c == '*' ? 1 : 0;
    return n;
}

void checkMatch(const std::string& file, const std::string& pattern, bool matchCase) {
    StringC f(file.data(), file.size(), StringC::CC_UTF8);
    StringC p(pattern.data(), pattern.size(), StringC::CC_UTF8);
    bool got = FileNameC::wildcardMatch(f, p, matchCase) != 0;
    const std::string fb = bytes(f);
    const std::string pb = bytes(p);
    if (fb.size() <= 40 && pb.size() <= 24 && stars(pb) <= 4) {
        bool want =
            filetest::refMatch(filetest::refChars(fb), 0, filetest::refChars(pb), 0, matchCase);
        check(got == want);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    const bool matchCase = (data[0] & 1) != 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t cut = rest.find('\0');
    const std::string text = rest.substr(0, cut);
    const std::string pattern = cut == std::string::npos ? std::string("*") : rest.substr(cut + 1);
    checkName(text);
    checkMatch(text, pattern, matchCase);
    return 0;
}
