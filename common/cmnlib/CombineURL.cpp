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
    size_t host = text.rfind("//");
    host = host == std::string::npos ? 0 : host + 2;
    size_t path = text.find('/', host);
    if (path == std::string::npos) {
        path = text.size();
        text += '/';
    }
    if (url[0] == '/') {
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
