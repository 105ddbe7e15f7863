#include "common/cmnlib/CombineURL.h"

#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/assert.h"

namespace {

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

bool isAbsolute(const char* url) {
    const char* first = strpbrk(url, "/:");
    return first != nullptr && *first == ':' && first != url;
}

bool endsSegment(char c) { return c == '/' || c == '\0'; }

// Removes "." and ".." segments from path, a text that begins with '/'. A
// ".." at the root removes nothing.
std::string canonicalPath(const char* path) {
    std::string out;
    const char* p = path;
    while (*p != '\0') {
        if (p[0] == '/' && p[1] == '.' && p[2] == '.' && endsSegment(p[3])) {
            size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
            p += 3;
        } else if (p[0] == '/' && p[1] == '.' && endsSegment(p[2])) {
            p += 2;
        } else {
            out += *p++;
        }
    }
    return out;
}

}  // namespace

char* Strrstr(char* hay, char* needle) {
    if (hay == nullptr || needle == nullptr) return nullptr;
    if (*needle == '\0') return hay + strlen(hay);
    char* last = nullptr;
    for (char* found = strstr(hay, needle); found != nullptr; found = strstr(found + 1, needle)) {
        last = found;
    }
    return last;
}

char* CombineURL(const char* url, const char* context, BooleanT canonicalize) {
    if (isEmpty(url)) return isEmpty(context) ? nullptr : StrDup(context);
    if (isAbsolute(url) || isEmpty(context)) return StrDup(url);

    std::string text(context, strcspn(context, "#"));
    // The authority follows the scheme's "//": a "//" further on is part of
    // the path and must not be taken for a host.
    const size_t scheme = isAbsolute(text.c_str()) ? text.find(':') + 1 : 0;
    const bool network = url[0] == '/' && url[1] == '/';
    // A network-path reference ("//host/path") keeps only the scheme.
    if (network) text.replace(scheme, std::string::npos, url);
    const size_t host = text.compare(scheme, 2, "//") == 0 ? scheme + 2 : scheme;
    size_t path = text.find('/', host);
    if (path == std::string::npos) {
        path = text.size();
        text += '/';
    }
    if (network) {
        // nothing more to resolve
    } else if (url[0] == '/') {
        text.replace(path, std::string::npos, url);
    } else if (url[0] == '#') {
        text += url;
    } else {
        size_t last = text.rfind('/');
        if (last == std::string::npos || last < path) {
            CMN_ASSERT_MSG(false, "the path holds a '/'");
            return nullptr;
        }
        text.replace(last + 1, std::string::npos, url);
    }
    if (canonicalize) text.replace(path, std::string::npos, canonicalPath(text.c_str() + path));
    return StrDup(text.c_str());
}
