// Percent escapes of URLC and the conversions between file URLs and local paths.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/netlib/URLC.h"

namespace {

// The byte of the escape at p ("%" and two hexadecimal digits), or -1.
int escapedByte(const char* p) {
    // The second digit is looked up only after the first proved to be one, so a text ending in "%"
    // is not read past its NUL. "%2F" gives 2 * 16 + 15 = 47, the '/'.
    if (p[0] != '%') return -1;
    const int hi = CmnHexValue(p[1]);
    const int lo = hi < 0 ? -1 : CmnHexValue(p[2]);
    return lo < 0 ? -1 : hi * 16 + lo;
}

// The size counts the terminating NUL as well; the caller owns the array and frees it with
// delete[].
char* toArray(const std::string& s) {
    char* a = new char[s.size() + 1];
    memcpy(a, s.c_str(), s.size() + 1);
    return a;
}

std::string escaped(const char* in, const char* keep) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p != 0; ++p) {
        // isascii comes first so that the locale cannot let a byte above 127 through as a letter.
        // A space becomes "%20", and a two-byte UTF-8 character becomes two escapes.
        if (isascii(*p) && (isalnum(*p) || strchr(keep, *p) != nullptr)) {
            out += static_cast<char>(*p);
        } else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%.2X", *p);
            out += hex;
        }
    }
    return out;
}

// Removes "." and ".." segments of an absolute path; ".." at the root stays
// at the root.
std::string withoutDotSegments(const std::string& path) {
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
        const size_t next = path.find('/', i + 1);
        // Each segment keeps its leading '/': "/a/./b/../c" is taken as "/a", "/.", "/b", "/..",
        // "/c" and gives "/a/c".
        const std::string seg =
            path.substr(i, next == std::string::npos ? std::string::npos : next - i);
        if (seg == "/..") {
            const size_t cut = out.rfind('/');
            out.erase(cut == std::string::npos ? 0 : cut);
        } else if (seg != "/.") {
            out += seg;
        }
        if (next == std::string::npos) break;
        i = next;
    }
    // "/a/.." leaves nothing over, yet an absolute path has to stay one.
    if (out.empty() && !path.empty()) out = "/";
    return out;
}

}  // namespace

char* URLC::ToNative() const {
    std::string path;
    if (file != nullptr && *file != '\0') {
        if (*file != '/') path += '/';
        std::unique_ptr<char[]> decoded(URLUnEscape(file));
        // Decoded first, so that an escaped ".." is removed as well.
        path = withoutDotSegments(path + decoded.get());
    }
    return toArray(path);
}

// A '%' in the path is escaped too, so "/a%41" is stored as "/a%2541" and ToNative gives the same
// name back.
void URLC::FromNative(const char* path) {
    dropHostAddr();
    delete[] protocol;
    protocol = toArray("file");
    delete[] host;
    host = toArray("");
    port = 0;
    delete[] file;
    file = toArray(escaped(path != nullptr ? path : "", "/-_."));
}

void URLC::ConvertFileFromNative() {}

char* URLC::URLEscape(const char* p_InPath) {
    return toArray(escaped(p_InPath != nullptr ? p_InPath : "", "-./:\\_"));
}

char* URLC::URLEscapePath(const char* p_InPath) {
    return toArray(escaped(p_InPath != nullptr ? p_InPath : "", "-._~/"));
}

char* URLC::DecodeUserInfo(const char* p_Text, size_t p_Len) {
    std::string out;
    for (size_t i = 0; i < p_Len; ++i) {
        // The text is a slice and not NUL-terminated at p_Len, so an escape counts only if both
        // digits lie inside it. In "a%0Ab" the value 10 is refused and "%0A" is copied as three
        // plain characters.
        const int b = i + 2 < p_Len ? escapedByte(p_Text + i) : -1;
        const unsigned char raw = static_cast<unsigned char>(p_Text[i]);
        if (b >= 0x20 && b != 0x7F) {
            out += static_cast<char>(b);
            i += 2;
        } else if (raw < 0x20 || raw == 0x7F) {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%.2X", raw);
            out += hex;
        } else {
            out += p_Text[i];
        }
    }
    return toArray(out);
}

std::string URLC::EscapeUserInfo(const char* p_Text) {
    return escaped(p_Text != nullptr ? p_Text : "", "-._~!$&'()*+,;=");
}

// One pass only: "%2541" becomes "%41" and not "A", because the output is not looked at again.
std::string URLC::Unescaped(const char* p_Text) {
    std::string out;
    for (const char* p = p_Text != nullptr ? p_Text : ""; *p != '\0'; ++p) {
        const int b = escapedByte(p);
        if (b >= 0) {
            out += static_cast<char>(b);
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

char* URLC::URLUnEscape(const char* p_InPath) {
    const std::string decoded = Unescaped(p_InPath);
    std::string out;
    for (const char c : decoded) {
        if (c == '\0') {
            out += "%00";
        } else {
            out += c;
        }
    }
    return toArray(out);
}
