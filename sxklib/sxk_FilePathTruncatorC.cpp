#include "sxklib/sxk_FilePathTruncatorC.h"

#include <cstring>
#include <string_view>

#include "common/cmnlib/assert.h"

namespace {

// A cut at end keeps input[0, end): moved back to the lead byte of a UTF-8
// sequence that would otherwise be split.
size_t cutAt(std::string_view input, size_t end) {
    while (end > 0 && end < input.size() && (static_cast<unsigned char>(input[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

// Appends piece at out (the caller sized the buffer); returns the new end.
char* put(char* out, std::string_view piece) {
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

// The head up to the first '/', "..." and the longest tail from a later '/'
// that fits; null when none fits.
char* keepHead(std::string_view in, size_t w, char* out) {
    const size_t f = in.find('/');
    if (f == std::string_view::npos) return nullptr;
    for (size_t i = in.find('/', f + 1); i != std::string_view::npos; i = in.find('/', i + 1)) {
        if ((f + 1) + 3 + (in.size() - i) <= w) {
            out = put(out, in.substr(0, f + 1));
            out = put(out, sxk_FilePathTruncatorC::c_sInterval);
            return put(out, in.substr(i));
        }
    }
    return nullptr;
}

// ".../" when there is a '/', the start of the last component, "..." and the
// extension; null when not even one character of the name fits.
char* keepFileName(std::string_view in, size_t w, char* out) {
    const size_t n = in.size();
    const size_t dot = in.rfind('.');
    const size_t d = dot == std::string_view::npos ? n : dot;
    const size_t slash = in.rfind('/');
    const bool hasSlash = slash != std::string_view::npos;
    const long k = static_cast<long>(w) - static_cast<long>(n - d) - 3 - (hasSlash ? 4 : 0);
    if (k <= 0) return nullptr;
    const size_t nameStart = hasSlash ? slash + 1 : 0;
    const size_t nameEnd = d >= nameStart ? d : n;
    size_t keep = nameEnd - nameStart;
    if (keep > static_cast<size_t>(k)) {
        // Stray continuation bytes at the name's start: the cut never steps
        // back before it.
        const size_t cut = cutAt(in, nameStart + static_cast<size_t>(k));
        keep = cut > nameStart ? cut - nameStart : 0;
    }
    if (hasSlash) out = put(out, ".../");
    out = put(out, in.substr(nameStart, keep));
    out = put(out, sxk_FilePathTruncatorC::c_sInterval);
    return put(out, in.substr(d));
}

}  // namespace

sxk_FilePathTruncatorC* sxk_FilePathTruncatorC::s_pFilePathTruncator = nullptr;

sxk_FilePathTruncatorC::~sxk_FilePathTruncatorC() = default;

void sxk_FilePathTruncatorC::Truncate(const char* p_sOriginalString, char* p_sTruncatedString,
                                      int p_nLength) {
    CMN_ASSERT_MSG(p_sOriginalString != nullptr && p_sTruncatedString != nullptr,
                   "p_sOriginalString != __null && p_sTruncatedString != __null");
    if (p_sOriginalString == nullptr || p_sTruncatedString == nullptr) return;
    CMN_ASSERT(p_nLength >= 0);
    const size_t w = p_nLength > 0 ? static_cast<size_t>(p_nLength) : 0;
    const std::string_view in(p_sOriginalString);
    char* out = p_sTruncatedString;
    if (in.size() <= w) {
        out = put(out, in);
    } else if (char* end = keepHead(in, w, out)) {
        out = end;
    } else if ((end = keepFileName(in, w, out)) != nullptr) {
        out = end;
    } else if (w > 3) {
        out = put(out, in.substr(0, cutAt(in, w - 3)));
        out = put(out, c_sInterval);
    } else {
        out = put(out, std::string_view("...", w));
    }
    *out = '\0';
}

sxk_FilePathTruncatorC* sxk_FilePathTruncatorC::getInstance() {
    static sxk_FilePathTruncatorC* const made = s_pFilePathTruncator = new sxk_FilePathTruncatorC();
    return made;
}
