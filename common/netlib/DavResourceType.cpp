#include "common/netlib/DavResourceType.h"

#include <cstring>

namespace {

// The index just past the markup that starts at text[at] ('<'); npos when
// it does not end in the text.
size_t skipSpecial(const std::string& text, size_t at) {
    static const struct {
        const char* open;
        const char* close;
    } c_kinds[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    for (const auto& k : c_kinds) {
        if (text.compare(at, strlen(k.open), k.open) != 0) continue;
        const size_t end = text.find(k.close, at + strlen(k.open));
        return end == std::string::npos ? end : end + strlen(k.close);
    }
    return at;
}

// The '>' that ends the tag starting at text[at], past quoted values; npos
// when the tag does not end in the text.
size_t tagEnd(const std::string& text, size_t at) {
    char quote = '\0';
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string::npos;
}

// The name of a tag without its prefix: from `from` to the first blank,
// '/' or '>', after the last ':'.
std::string localName(const std::string& text, size_t from, size_t end) {
    size_t stop = from;
    size_t start = from;
    while (stop < end && strchr(" \t\r\n/>", text[stop]) == nullptr) {
        // Only the name itself is looked at: a reader of a peer's text
        // never walks back over what it has read.
        if (text[stop] == ':') start = stop + 1;
        ++stop;
    }
    return text.substr(start, stop - start);
}

}  // namespace

bool DavNamesCollection(const std::string& text) {
    int inType = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
        const size_t special = skipSpecial(text, at);
        if (special == std::string::npos) return false;
        if (special != at) {
            at = special;
            continue;
        }
        const size_t end = tagEnd(text, at);
        if (end == std::string::npos) return false;
        const bool closing = at + 1 < end && text[at + 1] == '/';
        const bool empty = !closing && text[end - 1] == '/';
        const std::string name = localName(text, at + (closing ? 2 : 1), end);
        if (name == "resourcetype" && closing && inType > 0) --inType;
        if (name == "resourcetype" && !closing && !empty) ++inType;
        if (name == "collection" && !closing && inType > 0) return true;
        at = end + 1;
    }
    return false;
}
