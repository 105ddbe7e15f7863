#include "common/file/PrefsText.h"

#include <cstring>

namespace {

inline bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool hasLineBreak(std::string_view text) {
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

}  // namespace

void StripWS(StringC* str_p) {
    if (str_p == nullptr) {
        return;
    }
    static const StringC s_chars(" \t\n\r", StringC::CC_ASCII);
    str_p->ltrim(s_chars);
    str_p->rtrim(s_chars);
}

namespace prefs {

bool namesEqual(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
    for (; *pa != 0 && *pb != 0; ++pa, ++pb) {
        if (fold(*pa) != fold(*pb)) {
            return false;
        }
    }
    return *pa == *pb;
}

bool nameStartsWith(const char* name, std::string_view prefix) {
    if (name == nullptr) {
        return false;
    }
    size_t i = 0;
    for (; i < prefix.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == 0 || fold(c) != fold(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

size_t NameHashT::operator()(const char* name) const {
    // FNV-1a over the folded bytes.
    size_t h = 14695981039346656037ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        h = (h ^ fold(*p)) * 1099511628211ull;
    }
    return h;
}

std::string_view trimmed(std::string_view text) {
    size_t first = 0;
    size_t end = text.size();
    while (first < end && isTrimmed(text[first])) {
        ++first;
    }
    while (end > first && isTrimmed(text[end - 1])) {
        --end;
    }
    return text.substr(first, end - first);
}

bool validSectionName(const char* name) {
    if (name == nullptr) {
        return false;
    }
    const std::string_view text(name);
    return !hasLineBreak(text) && text.find(']') == text.npos && !trimmed(text).empty();
}

bool validKeyName(const char* name) {
    if (name == nullptr) {
        return false;
    }
    const std::string_view text(name);
    const std::string_view core = trimmed(text);
    return !hasLineBreak(text) && text.find('=') == text.npos && !core.empty() &&
           core[0] != '[' && core[0] != ';';
}

bool validValue(const char* value, bool keyless) {
    if (value == nullptr) {
        return true;
    }
    // What is stored: leading spaces and tabs and trailing blanks, CR and
    // LF are dropped.
    std::string_view text(value);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isTrimmed(text.back())) {
        text.remove_suffix(1);
    }
    if (hasLineBreak(text)) {
        return false;
    }
    if (!keyless) {
        return true;
    }
    const std::string_view core = trimmed(text);
    return text.find('=') == text.npos && (core.empty() || core[0] != '[');
}

}  // namespace prefs
