// StringC members replacing substrings and characters and trimming runs.
#include "common/cmnlib/assert.h"
#include "common/string/api/StringC.h"

StringC StringC::substitute(const StringC& from_str, const StringC& to_str, BooleanT do_all,
                            ssize_t after, BooleanT ignore_case) const {
    StringC result(*this);
    if (from_str.isEmpty()) {
        return result;
    }
    const ssize_t fromLength = static_cast<ssize_t>(from_str.length());
    const ssize_t toLength = static_cast<ssize_t>(to_str.length());
    // Upper-casing maps one character to one, so positions carry over.
    const StringC needle = ignore_case ? from_str.asUpper() : from_str;
    StringC haystack = ignore_case ? result.asUpper() : result;
    ssize_t at = haystack.find(needle, after);
    while (at >= 0) {
        result.remove(static_cast<size_t>(at), fromLength);
        result.insert(static_cast<size_t>(at), to_str);
        if (!do_all) {
            break;
        }
        // Resume behind the inserted text, which is never searched again.
        after = at + toLength - 1;
        haystack = ignore_case ? result.asUpper() : result;
        at = haystack.find(needle, after);
    }
    return result;
}

StringC StringC::transform(const StringC& from_chars, const StringC& to_chars, BooleanT do_all,
                           ssize_t after) const {
    CMN_ASSERT(to_chars.length() == from_chars.length());
    // Should the process continue, characters of from_chars without a
    // partner are ignored.
    const StringC set = from_chars.length() > to_chars.length()
                            ? from_chars.head(to_chars.length())
                            : from_chars;
    StringC result(*this);
    if (set.isEmpty()) {
        return result;
    }
    ssize_t at = result.findAny(set, after);
    while (at >= 0) {
        const ssize_t index = set.find(result[at], -1);
        result.remove(static_cast<size_t>(at), 1);
        result.insert(static_cast<size_t>(at), StringC(to_chars[index]));
        if (!do_all) {
            break;
        }
        at = result.findAny(set, at);
    }
    return result;
}

void StringC::ltrim(const StringC& excessChars) {
    if (isEmpty()) {
        return;
    }
    const ssize_t keep = findNot(excessChars, -1);
    if (keep < 0) {
        erase();
    } else if (keep > 0) {
        remove(0, keep);
    }
}

void StringC::rtrim(const StringC& excessChars) {
    if (isEmpty()) {
        return;
    }
    const ssize_t last = rfindNot(excessChars, -1);
    if (last < 0) {
        erase();
    } else if (static_cast<size_t>(last) + 1 < length()) {
        remove(static_cast<size_t>(last) + 1, -1);
    }
}
